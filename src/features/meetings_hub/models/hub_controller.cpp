/*
 * Holds the state behind the meetings hub: the dashboard's party lists, the gap counts, the
 * employee filter, the search and the selected party. Dashboard and gap loads each take a number
 * from a counter, and an answer whose number is no longer the latest is dropped. The employee and
 * the search text are also passed on to the gap list's loader, which is created when a gap bucket
 * is first opened. Views follow through changed() and selectionChanged().
 */
#include "features/meetings_hub/models/hub_controller.h"

#include "core/async.h"
#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/widgets/hub_kit.h"

#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace {

// Maps the two bucket codes that stand for a contact gap to the names the service uses. Any other
// code, such as "ALL", gives no value, which callers read as "not a gap bucket".
std::optional<QString> gapOf(const QString &bucket)
{
    if (bucket == QLatin1String("NEVER_MET"))
        return QStringLiteral("never_met");
    if (bucket == QLatin1String("NO_FOLLOWUP"))
        return QStringLiteral("no_followup");
    return std::nullopt;
}

// A missing, null or non-text mood comes out as no value, so the ranking handles all three alike.
std::optional<QString> moodOf(const QJsonObject &row)
{
    const QJsonValue v = row.value(QLatin1String("mood"));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// The count is the section's own field, not the number of rows, so the two may differ. A missing
// section gives 0 and an empty list, and entries that are not objects are skipped. The count
// pointer must not be null.
QList<QJsonObject> partiesOf(const QJsonObject &answer, const QString &key, int *count)
{
    const QJsonObject section = answer.value(key).toObject();
    *count = section.value(QLatin1String("count")).toInt();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : section.value(QLatin1String("parties")).toArray()) {
        if (v.isObject())
            rows.append(v.toObject());
    }
    return rows;
}

} // namespace

CrmMeetingsHubController::CrmMeetingsHubController(QString initialBucket, QObject *parent)
    : QObject(parent), m_activeBucket(std::move(initialBucket))
{
}

CrmMeetingsHubController::~CrmMeetingsHubController() = default;

void CrmMeetingsHubController::onInit()
{
    detach(fetchDashboard());
    detach(fetchGapCounts());
    detach(loadEmployees());
    // The constructor only stores the bucket code. When that code is a gap, this call creates the
    // loader; setActiveBucket does so before it compares codes, so it works although the bucket is
    // already the active one.
    if (activeGap())
        setActiveBucket(m_activeBucket);
}

void CrmMeetingsHubController::onClose()
{
    // Stops fetchDashboard from starting another pass after the one that is running. The loader
    // pointer is cleared at once, while the object itself is deleted later from the event loop.
    m_closed = true;
    if (m_gapLoader) {
        m_gapLoader->dispose();
        m_gapLoader->deleteLater();
        m_gapLoader = nullptr;
    }
}

std::optional<QString> CrmMeetingsHubController::activeGap() const
{
    return gapOf(m_activeBucket);
}

void CrmMeetingsHubController::setPriorityFirst(bool on)
{
    if (on == m_priorityFirst)
        return;
    m_priorityFirst = on;
    emit changed();
}

QList<QJsonObject> CrmMeetingsHubController::filtered(const QList<QJsonObject> &rows) const
{
    // Surrounding spaces are ignored, so a search of blanks alone keeps every row.
    const QString q = m_searchText.trimmed();
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows) {
        if (q.isEmpty() ||
            row.value(QLatin1String("party_name")).toString().contains(q, Qt::CaseInsensitive))
            out.append(row);
    }
    if (m_priorityFirst) {
        // Each rank is read once; equal ranks keep their order.
        QList<QPair<int, qsizetype>> order;
        order.reserve(out.size());
        // Sorts pairs of rank and index rather than the rows. For example, ranks 2, 0, 2, 1 give
        // the index order 1, 3, 0, 2: the two rows of rank 2 stay in the order they came.
        for (qsizetype i = 0; i < out.size(); ++i)
            order.append({crmMoodRank(moodOf(out.at(i))), i});
        std::stable_sort(order.begin(), order.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<QJsonObject> sorted;
        sorted.reserve(out.size());
        for (const auto &o : order)
            sorted.append(out.at(o.second));
        return sorted;
    }
    return out;
}

// At most one unforced load runs at a time. A caller that finds one running asks for another pass
// and waits for it; a forced call takes a new number at once, which makes the running load give
// up.
QCoro::Task<> CrmMeetingsHubController::fetchDashboard(bool force)
{
    if (m_dashboardInFlight && !force) {
        // The running load may have started before the change this caller wants to see.
        m_dashboardAgain = true;
        // Polled rather than awaited on a signal: a hub closed meanwhile ends the wait.
        QPointer<CrmMeetingsHubController> self(this);
        // The flag falls only after the extra pass has ended, so a waiter normally resumes with
        // data requested after its own call.
        while (self && m_dashboardInFlight)
            co_await QCoro::sleepFor(std::chrono::milliseconds(15));
        co_return;
    }
    QPointer<CrmMeetingsHubController> self(this);
    m_dashboardAgain = false;
    int request = ++m_dashboardSeq;
    m_dashboardInFlight = true;
    m_loading = true;
    emit changed();
    while (true) {
        co_await loadDashboardOnce(request);
        // A newer request has taken over. The loading flags are left alone because that request
        // now owns them and clears them when it ends.
        if (!self || m_dashboardSeq != request)
            co_return;
        if (!m_dashboardAgain || m_closed)
            break;
        // However many callers asked during a pass, they share one more: if request 4 was running,
        // a single request 5 serves them all.
        m_dashboardAgain = false;
        request = ++m_dashboardSeq;
    }
    m_loading = false;
    m_dashboardInFlight = false;
    emit changed();
    emit dashboardSettled();
}

QCoro::Task<> CrmMeetingsHubController::loadDashboardOnce(int request)
{
    QPointer<CrmMeetingsHubController> self(this);
    auto fetching =
        hub_kit::tryFetch([this] { return CrmMeetingsService::fetchDashboard(m_employeeId); });
    hub_kit::Fetched<QJsonObject> answer = co_await std::move(fetching);
    // Dropped before any state is touched: the answer may belong to an employee who is no longer
    // chosen.
    if (!self || m_dashboardSeq != request)
        co_return;
    if (answer) {
        m_today = partiesOf(*answer, QStringLiteral("today"), &m_todayCount);
        m_overdue = partiesOf(*answer, QStringLiteral("overdue"), &m_overdueCount);
        m_upcoming = partiesOf(*answer, QStringLiteral("upcoming"), &m_upcomingCount);
        m_dashboardError.reset();
        emit changed();
    } else {
        // The lists and counts of the last good load stay as they are. changed() follows from
        // fetchDashboard once it has cleared the loading flags.
        m_dashboardError = answer.failure;
        emit errorRaised(answer.failure);
    }
}

QCoro::Task<> CrmMeetingsHubController::fetchGapCounts()
{
    const int request = ++m_gapSeq;
    QPointer<CrmMeetingsHubController> self(this);
    auto fetching =
        hub_kit::tryFetch([this] { return CrmMeetingsService::fetchGapCounts(m_employeeId); });
    hub_kit::Fetched<QMap<QString, int>> answer = co_await std::move(fetching);
    // A failed load is silent here: the earlier counts stay and no signal is sent.
    if (!self || request != m_gapSeq || !answer)
        co_return;
    // A key the answer lacks gives an empty optional, not 0, so an unknown count is not shown as
    // "none".
    m_neverMet = answer->contains(QStringLiteral("never_met"))
                     ? std::optional<int>(answer->value(QStringLiteral("never_met")))
                     : std::nullopt;
    m_noFollowup = answer->contains(QStringLiteral("no_followup"))
                       ? std::optional<int>(answer->value(QStringLiteral("no_followup")))
                       : std::nullopt;
    emit changed();
}

QCoro::Task<> CrmMeetingsHubController::refreshAll()
{
    // QCoro tasks start running when they are created, so the loads overlap and the awaits below
    // only collect them. The gap list joins in only while a gap bucket is active, even if a loader
    // exists from earlier.
    auto dashboard = fetchDashboard();
    auto gaps = fetchGapCounts();
    std::optional<QCoro::Task<>> list;
    if (m_gapLoader && activeGap())
        list.emplace(m_gapLoader->reload());
    co_await std::move(dashboard);
    co_await std::move(gaps);
    if (list)
        co_await std::move(*list);
}

// Completes with a message when the reading failed or there was nobody to read. No value means
// success, or that another reading is already under way.
QCoro::Task<std::optional<QString>> CrmMeetingsHubController::readMoods()
{
    if (m_readingMoods)
        co_return std::nullopt;
    // The order sets who is read first: overdue, then today, then upcoming, each already narrowed
    // by the search.
    QList<QJsonObject> walk = filteredOverdue();
    walk.append(filteredToday());
    walk.append(filteredUpcoming());
    QSet<QString> seen;
    QList<QPair<QString, qint64>> unread, read;
    for (const QJsonObject &row : std::as_const(walk)) {
        const QString type = row.value(QLatin1String("party_type")).toString();
        const qint64 id = row.value(QLatin1String("party_id")).toInteger();
        // The type is part of the key because ids are told apart by type: "client-7" and
        // "associate-7" are two parties. A party in several lists is taken once, at its first
        // place.
        const QString key = type + QLatin1Char('-') + QString::number(id);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        (row.value(QLatin1String("mood")).isNull() || row.value(QLatin1String("mood")).isUndefined()
             ? unread
             : read)
            .append({type, id});
    }
    QList<QPair<QString, qint64>> parties = unread + read;
    // Parties without a mood come first, so the limit of 12 falls on those already read. With 5
    // unread and 20 read, all 5 are sent along with the first 7 of the others.
    parties = parties.mid(0, 12);
    if (parties.isEmpty())
        co_return QStringLiteral("No clients or associates to read.");
    QPointer<CrmMeetingsHubController> self(this);
    m_readingMoods = true;
    emit changed();
    std::optional<QString> message;
    try {
        auto task = CrmMeetingsService::readMoods(parties);
        co_await std::move(task);
    } catch (const std::exception &e) {
        message = crm_meetings_ui::errorText(e);
    }
    if (!self)
        co_return message;
    if (!message) {
        // The rows carry the moods, so they are loaded again before the priority order is switched
        // on.
        co_await fetchDashboard();
        if (!self)
            co_return message;
        m_priorityFirst = true;
    }
    m_readingMoods = false;
    emit changed();
    co_return message;
}

void CrmMeetingsHubController::setActiveBucket(const QString &code)
{
    const std::optional<QString> gap = gapOf(code);
    if (gap) {
        if (!m_gapLoader) {
            CrmPartyListOptions options;
            options.gap = gap;
            options.initialSearch = m_searchText;
            options.team = true;
            options.employeeId = m_employeeId;
            m_gapLoader = new CrmPartyListLoader(options, this);
            m_gapLoader->setShowOwner(m_canFilter);
        } else {
            // Only the gap needs setting on an existing loader, since setEmployee and
            // setSearchText have kept the rest in step. Leaving the gap buckets keeps the loader
            // for the next visit.
            m_gapLoader->setGap(gap);
        }
    }
    if (m_activeBucket == code)
        return;
    m_activeBucket = code;
    emit changed();
}

void CrmMeetingsHubController::setEmployee(std::optional<qint64> employeeId)
{
    if (employeeId == m_employeeId)
        return;
    // Stored before the loads start, because they read the employee from this member.
    m_employeeId = employeeId;
    if (m_gapLoader)
        m_gapLoader->setEmployee(employeeId);
    // The last person's gap counts are not this one's.
    m_neverMet.reset();
    m_noFollowup.reset();
    emit changed();
    // Forced, because a load already running was asked for the previous employee; the new number
    // makes its answer void.
    detach(fetchDashboard(true));
    detach(fetchGapCounts());
}

void CrmMeetingsHubController::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // The loader is told only when its own text differs, so a text it already holds does not start
    // another search.
    if (m_gapLoader && m_gapLoader->searchText() != text)
        m_gapLoader->onSearchChanged(text);
    emit changed();
}

void CrmMeetingsHubController::selectParty(const QString &type, qint64 id, const QString &name,
                                           bool canWork)
{
    // No comparison with the current selection: choosing the same party again still sends the
    // signal.
    m_selType = type;
    m_selId = id;
    m_selName = name;
    m_selCanWork = canWork;
    emit selectionChanged();
}

void CrmMeetingsHubController::clearSelection()
{
    m_selType.reset();
    m_selId.reset();
    m_selName.reset();
    emit selectionChanged();
}

QCoro::Task<> CrmMeetingsHubController::loadEmployees()
{
    QPointer<CrmMeetingsHubController> self(this);
    try {
        auto task = CrmMeetingsService::fetchEmployeeOptions();
        const CrmMeetingEmployeeOptions options = co_await std::move(task);
        if (!self)
            co_return;
        m_employees = options.employees;
        m_wholeOrg = options.wholeOrg;
        m_canFilter = options.canFilter;
        m_employeesFailure.clear();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Whether the filter applies is not known: its failure shows, never a missing filter.
        m_canFilter = false;
        m_employeesFailure = crm_meetings_ui::errorText(e);
    }
    // The loader may have been created before this answer came, with the owner column set from the
    // old value, so it is told again after success and failure alike.
    if (m_gapLoader)
        m_gapLoader->setShowOwner(m_canFilter);
    emit changed();
}

void CrmMeetingsHubController::retryEmployees()
{
    detach(loadEmployees());
}
