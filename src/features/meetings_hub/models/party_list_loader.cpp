/*
 * Turns filter and search changes into directory requests and keeps the answers as one growing
 * list of rows. A changed filter drops the rows and reloads at once, while typing only restarts a
 * timer whose timeout reloads. Both ways end in reload(), which raises m_request and asks for page
 * 1; loadMore() appends later pages under the same number. After the wait, each load checks that
 * number, the disposed flag and whether the object still exists, so an outdated answer changes
 * nothing. m_rowsKey remembers which view the rows answer, and that decides what a failed reload
 * may keep.
 */
#include "features/meetings_hub/models/party_list_loader.h"

#include "core/async.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/widgets/hub_kit.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

// The initial search goes straight into the first load, without the debounce. The options carry no
// campaign, so setting one through setCampaign() afterwards starts another load.
CrmPartyListLoader::CrmPartyListLoader(CrmPartyListOptions options, QObject *parent)
    : QObject(parent), m_type(options.type), m_associateId(options.associateId),
      m_employeeId(options.employeeId), m_gap(options.gap), m_products(options.products),
      m_team(options.team), m_search(options.initialSearch)
{
    m_debounce = new QTimer(this);
    m_debounce->setObjectName(QStringLiteral("partySearchDebounce"));
    // Calling start() on a running timer begins the interval again, so a burst of edits gives one
    // reload: with edits at 0, 200 and 400 ms it fires at about 750 ms.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDelayMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { detach(reload()); });
    detach(reload());
}

CrmPartyListLoader::~CrmPartyListLoader() = default;

void CrmPartyListLoader::notify()
{
    if (!m_disposed)
        emit changed();
}

CrmDirectoryQuery CrmPartyListLoader::directoryQuery(int page) const
{
    CrmDirectoryQuery q;
    q.partyType = m_type;
    q.associateId = m_associateId;
    q.campaignId = m_campaignId;
    q.employeeId = m_employeeId;
    q.gap = m_gap;
    q.products = m_products;
    q.search = query();
    q.team = m_team;
    q.page = page;
    return q;
}

QCoro::Task<> CrmPartyListLoader::reload()
{
    if (m_disposed)
        co_return;
    // Outdates every load still waiting: if reload 4 is followed by reload 5, answer 4 is dropped
    // even when it arrives last.
    const int request = ++m_request;
    m_loading = true;
    // A page load under way is now outdated and will return without touching its flag, so the flag
    // is cleared here; left set, it would block loadMore().
    m_loadingMore = false;
    m_loadMoreFailed = false;
    m_error.reset();
    const QString key = viewKey();
    // Another list's counts are not this one's: none until its answer.
    if (key != m_rowsKey)
        m_counts.clear();
    notify();
    const CrmDirectoryQuery q = directoryQuery(1);
    QPointer<CrmPartyListLoader> self(this);
    auto fetching = hub_kit::tryFetch([q] { return CrmMeetingsService::fetchDirectory(q); });
    hub_kit::Fetched<CrmPartyDirectoryPage> answer = co_await std::move(fetching);
    // self is tested first, because members must not be read once the object is gone. A superseded
    // load leaves m_loading set, since the newer one is still running.
    if (!self || m_disposed || request != m_request)
        co_return;
    if (answer) {
        m_rows = answer->rows;
        m_rowsKey = key;
        m_page = 1;
        m_hasMore = answer->hasMore;
        m_counts = answer->counts;
    } else {
        // A failed reload of the same list keeps its rows and counts (shown not current);
        // another list's failure never shows them.
        if (key != m_rowsKey) {
            m_rows.clear();
            m_counts.clear();
        }
        m_hasMore = false; // no further page over rows not current
        m_error = answer.failure;
    }
    m_loading = false;
    notify();
}

QCoro::Task<> CrmPartyListLoader::loadMore()
{
    if (m_disposed || m_loading || m_loadingMore || m_loadMoreFailed || !m_hasMore)
        co_return;
    // Takes the current number without raising it: the page belongs to the list of the last
    // reload, and a reload during the wait makes it stale.
    const int request = m_request;
    m_loadingMore = true;
    notify();
    const CrmDirectoryQuery q = directoryQuery(m_page + 1);
    QPointer<CrmPartyListLoader> self(this);
    auto fetching = hub_kit::tryFetch([q] { return CrmMeetingsService::fetchDirectory(q); });
    hub_kit::Fetched<CrmPartyDirectoryPage> answer = co_await std::move(fetching);
    if (!self || m_disposed || request != m_request)
        co_return;
    if (answer) {
        m_rows.append(answer->rows);
        // Advances only on success, so a retry asks for the same page: with page 2 loaded and page
        // 3 failed, it requests 3 again.
        ++m_page;
        m_hasMore = answer->hasMore;
    } else {
        m_loadMoreFailed = true;
    }
    m_loadingMore = false;
    notify();
}

QCoro::Task<> CrmPartyListLoader::retryMore()
{
    // Must be cleared first, as loadMore() returns at once while it is set.
    m_loadMoreFailed = false;
    co_await loadMore();
}

void CrmPartyListLoader::onSearchChanged(const QString &text)
{
    if (m_disposed)
        return;
    m_search = text;
    m_debounce->start();
}

// Product codes are sorted so that their order does not make another key. Clients of employee 7
// with products b and a and the search " ann " give "client||7|||a,b||ann"; unset filters leave
// empty places.
QString CrmPartyListLoader::viewKey() const
{
    const auto id = [](std::optional<qint64> v) { return v ? QString::number(*v) : QString(); };
    QStringList codes = m_products;
    codes.sort();
    return QStringList{m_type, id(m_associateId), id(m_employeeId), id(m_campaignId), m_gap.value_or(QString()),
                       codes.join(QLatin1Char(',')), m_team ? QStringLiteral("team") : QString(), query()}
        .join(QLatin1Char('|'));
}

void CrmPartyListLoader::filterChanged()
{
    // m_search already holds the newest text, so the reload below covers a pending search reload
    // too.
    m_debounce->stop();
    // Rows of the old filter disappear before the answer comes. A search edit does not pass here,
    // so its old rows stay until the new ones arrive.
    m_rows.clear();
    detach(reload());
}

void CrmPartyListLoader::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    filterChanged();
}

void CrmPartyListLoader::setGap(const std::optional<QString> &gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    filterChanged();
}

void CrmPartyListLoader::setEmployee(std::optional<qint64> employeeId)
{
    if (employeeId == m_employeeId)
        return;
    m_employeeId = employeeId;
    filterChanged();
}

void CrmPartyListLoader::setCampaign(std::optional<qint64> campaignId)
{
    if (campaignId == m_campaignId)
        return;
    m_campaignId = campaignId;
    filterChanged();
}

void CrmPartyListLoader::setProducts(const QStringList &products)
{
    // Compares sizes, then looks up each present code in the new set: a,b against b,a changes
    // nothing, while a,b against a,c misses b and reloads.
    const QSet<QString> next(products.begin(), products.end());
    bool same = products.size() == m_products.size();
    for (const QString &code : std::as_const(m_products))
        same = same && next.contains(code);
    if (same)
        return;
    m_products = products;
    filterChanged();
}

void CrmPartyListLoader::setShowOwner(bool show)
{
    if (show == m_showOwner)
        return;
    // Not part of the query or the view key, so listeners are told but nothing is loaded.
    m_showOwner = show;
    notify();
}

// An id that is not loaded, or a row without can_work, counts as workable, since a missing JSON
// value is not equal to false.
bool CrmPartyListLoader::canWorkOn(qint64 id) const
{
    for (const QJsonObject &row : m_rows) {
        if (row.value(QLatin1String("id")).toInteger() == id)
            return row.value(QLatin1String("can_work")) != QJsonValue(false);
    }
    return true;
}

void CrmPartyListLoader::dispose()
{
    // Requests already sent keep running; their answers are dropped by the check after the wait.
    m_disposed = true;
    m_debounce->stop();
}

// The order of the cases matters. Search text skips the gap, campaign and product cases, so "ann"
// within never_met gives the "No clients match" text rather than claiming every client has been
// met. Without a search, a gap wins over a campaign and a campaign over products; a gap code not
// listed here falls through to the later cases.
CrmPartyListLoader::EmptyText CrmPartyListLoader::emptyText() const
{
    const QString word = clients() ? QStringLiteral("client") : QStringLiteral("associate");
    const QString plural = clients() ? QStringLiteral("Clients") : QStringLiteral("Associates");
    const QString q = query();
    if (q.isEmpty() && m_gap) {
        if (*m_gap == QLatin1String("never_met"))
            return {QStringLiteral("Every ") + word + QStringLiteral(" has been met"),
                    plural + QStringLiteral(" with no completed meeting show up here."),
                    QStringLiteral("event_available")};
        if (*m_gap == QLatin1String("not_contacted"))
            return {QStringLiteral("Every ") + word + QStringLiteral(" has been spoken to"),
                    plural +
                        QStringLiteral(" with no meeting held and no follow-up logged show up here."),
                    QStringLiteral("record_voice_over")};
        if (*m_gap == QLatin1String("no_contact_30d"))
            return {QStringLiteral("Nobody has gone quiet"),
                    QStringLiteral("A ") + word +
                        QStringLiteral(" last spoken to more than 30 days ago shows up here."),
                    QStringLiteral("task_alt")};
        if (*m_gap == QLatin1String("no_followup"))
            return {QStringLiteral("No follow-ups pending"),
                    QStringLiteral("A ") + word +
                        QStringLiteral(" met with no follow-up logged since shows up here."),
                    QStringLiteral("task_alt")};
    }
    if (q.isEmpty() && m_campaignId)
        return {QStringLiteral("No ") + word + QStringLiteral("s in this campaign yet"),
                QStringLiteral("Schedule a meeting under this campaign and the ") + word +
                    QStringLiteral(" shows up here."),
                QStringLiteral("flag")};
    if (q.isEmpty() && !m_products.isEmpty())
        return {QStringLiteral("No ") + word + QStringLiteral("s for ") +
                    (m_products.size() == 1 ? QStringLiteral("this product")
                                            : QStringLiteral("these products")),
                clients() ? QStringLiteral("A client shows up here once one is approved for them.")
                          : QStringLiteral("An associate shows up here once they deal in one."),
                QStringLiteral("inventory_2")};
    if (!q.isEmpty())
        return {QStringLiteral("No ") + word + QStringLiteral("s match \"") + q +
                    QStringLiteral("\""),
                m_campaignId ? QStringLiteral("In this campaign. Check the spelling, or search by code.")
                             : QStringLiteral("Check the spelling, or search by code."),
                QStringLiteral("person_off")};
    return {QStringLiteral("No ") + word + QStringLiteral("s yet"),
            plural + QStringLiteral(" you look after show up here."),
            clients() ? QStringLiteral("person") : QStringLiteral("group")};
}
