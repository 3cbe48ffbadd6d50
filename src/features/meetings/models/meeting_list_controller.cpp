/*
 * Holds the filters, the loaded pages and the load states of a meetings list, and emits changed()
 * for the view to read them again. Filter setters store their value and start refreshList, which
 * builds a query from the filters, fetches page 1 and replaces the list; loadMore appends the next
 * page. m_requestSeq ties each answer to the refresh it belongs to, so an overtaken answer is
 * dropped. The loads are coroutines, and each checks a QPointer after waiting, since the
 * controller may be destroyed meanwhile.
 */
#include "features/meetings/models/meeting_list_controller.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/access_right.h"
#include "features/meetings/services/crm_meetings_service.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

CrmMeetingsListController::CrmMeetingsListController(std::optional<qint64> fixedCampaignId,
                                                     QObject *parent)
    : QObject(parent), m_fixedCampaignId(fixedCampaignId), m_searchDebounce(new QTimer(this))
{
    m_searchDebounce->setObjectName(QStringLiteral("searchDebounce"));
    // Starting a running timer begins its delay again, so a burst of typing leads to one refresh,
    // kSearchDelayMs after the last change.
    m_searchDebounce->setSingleShot(true);
    m_searchDebounce->setInterval(kSearchDelayMs);
    connect(m_searchDebounce, &QTimer::timeout, this, &CrmMeetingsListController::startRefresh);
}

CrmMeetingsListController::~CrmMeetingsListController()
{
    m_searchDebounce->stop();
}

// A fixed campaign's list covers all times and ignores initialWhen; otherwise an empty initialWhen
// keeps the current value. m_when must be set before refreshList, which reads it to build the
// query.
void CrmMeetingsListController::onInit(const QString &initialWhen)
{
    if (m_fixedCampaignId)
        m_when = QStringLiteral("all");
    else if (!initialWhen.isEmpty())
        m_when = initialWhen;
    detach(refreshList());
    detach(loadRights());
    detach(loadEmployees());
    detach(loadCampaigns());
}

void CrmMeetingsListController::setSelectedId(std::optional<qint64> id)
{
    // Selecting the same id again emits nothing, so a view that writes its selection back does not
    // cause a loop.
    if (m_selectedId == id)
        return;
    m_selectedId = id;
    emit changed();
}

CrmMeetingQuery CrmMeetingsListController::queryFor(int page) const
{
    CrmMeetingQuery q;
    // Trimmed here and not in setSearch, so the stored text stays as typed, while "abc" and "abc "
    // make the same query and the same view key.
    q.search = m_search.trimmed();
    q.when = m_when;
    q.meetingType = m_meetingType;
    q.partyType = m_partyType;
    q.employeeId = m_employeeId;
    // A campaign's own list always asks for that campaign, whatever the filter holds.
    if (m_fixedCampaignId)
        q.campaign = QString::number(*m_fixedCampaignId);
    else
        q.campaign = m_campaign;
    if (m_period) {
        q.dateFrom = m_period->from();
        q.dateTo = m_period->to();
    }
    q.page = page;
    return q;
}

namespace {

// Names the view a query asks for, leaving out the page. The "=" before a set text keeps it apart
// from an unset one: a set "-" becomes "=-", an unset value is "-".
QString viewKeyOf(const CrmMeetingQuery &q)
{
    const auto text = [](const std::optional<QString> &v) {
        return v ? QStringLiteral("=") + *v : QStringLiteral("-");
    };
    const auto date = [](const std::optional<QDate> &d) {
        return d ? d->toString(Qt::ISODate) : QStringLiteral("-");
    };
    return QStringList{q.search,
                       q.when,
                       text(q.campaign),
                       date(q.dateFrom),
                       date(q.dateTo),
                       q.employeeId ? QString::number(*q.employeeId) : QStringLiteral("-"),
                       text(q.meetingType),
                       text(q.partyType)}
        .join(QChar(0x1F));
}

} // namespace

// An AppError gives its own message, any other exception its what() text read as UTF-8.
// "Exception: No network" becomes "No network".
QString CrmMeetingsListController::errorText(const std::exception &error)
{
    const auto *app = dynamic_cast<const AppError *>(&error);
    QString text = app ? app->message() : QString::fromUtf8(error.what());
    text.remove(QStringLiteral("Exception: "));
    return text;
}

void CrmMeetingsListController::showError(const std::exception &error)
{
    emit errorRaised(errorText(error));
}

QCoro::Task<> CrmMeetingsListController::refreshList()
{
    QPointer<CrmMeetingsListController> self(this);
    // The newest refresh holds the highest ticket: if a filter change starts refresh 5 while 4 is
    // waiting, the answer to 4 no longer matches and is dropped, and m_loading stays true until 5
    // ends.
    const int ticket = ++m_requestSeq;
    const CrmMeetingQuery query = queryFor(1);
    const QString key = viewKeyOf(query);
    m_requestKey = key;
    m_loading = true;
    emit changed();
    try {
        const CrmMeetingPage page = co_await CrmMeetingsService::fetchMeetingPage(query);
        // self must be tested first: once the controller is gone, reading m_requestSeq would touch
        // freed memory.
        if (!self || m_requestSeq != ticket)
            co_return;
        // Remembers which view the meetings belong to, so that a later failure can tell whether
        // they may stay on show.
        m_answeredKey = key;
        m_answered = true;
        m_stale = false;
        m_page = 1;
        m_meetings = page.meetings;
        ++m_meetingsRevision;
        m_total = page.count;
        m_hasMore = page.hasMore;
        m_counts = page.counts;
        m_skipped = page.skipped;
        m_failure.reset();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // An overtaken failure changes nothing and falls through to the ticket test below, which
        // also turns it away.
        if (m_requestSeq == ticket) {
            m_failure = errorText(e);
            // The meetings of the view asked for again stay, not current; another view's
            // earlier answer is not this load's: none show beside the failure.
            m_stale = m_answered && key == m_answeredKey;
            if (!m_stale) {
                m_answered = false;
                m_meetings.clear();
                ++m_meetingsRevision;
                m_total = 0;
                m_counts.clear();
                m_hasMore = false;
                m_skipped = 0;
            }
        }
    }
    if (m_requestSeq == ticket) {
        m_loading = false;
        emit changed();
    }
}

// Does nothing during a refresh, whose answer will replace the list, or while another page is
// loading.
QCoro::Task<> CrmMeetingsListController::loadMore()
{
    if (!m_hasMore || m_loadingMore || m_loading)
        co_return;
    QPointer<CrmMeetingsListController> self(this);
    // Takes the current ticket without raising it, so a refresh started while this waits makes the
    // page outdated and it is not appended to the new list.
    const int ticket = m_requestSeq;
    m_loadingMore = true;
    emit changed();
    const CrmMeetingQuery query = queryFor(m_page + 1);
    try {
        const CrmMeetingPage page = co_await CrmMeetingsService::fetchMeetingPage(query);
        if (!self)
            co_return;
        if (m_requestSeq == ticket) {
            // Raised only once the page has arrived: after a failure on page 3, m_page is still 2
            // and the next call asks for page 3 again.
            ++m_page;
            m_meetings.append(page.meetings);
            ++m_meetingsRevision;
            m_hasMore = page.hasMore;
            m_skipped += page.skipped;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Reported through the signal and not through m_failure, so the meetings already loaded
        // stay as they are.
        if (m_requestSeq == ticket)
            showError(e);
    }
    // Cleared for an outdated page too; otherwise the test at the top would block every later
    // call.
    m_loadingMore = false;
    emit changed();
}

QCoro::Task<> CrmMeetingsListController::loadCampaigns()
{
    QPointer<CrmMeetingsListController> self(this);
    try {
        const QString status = QStringLiteral("ACTIVE");
        QList<CrmCampaign> campaigns = co_await CrmMeetingsService::fetchCampaigns(status);
        if (!self)
            co_return;
        m_campaigns = std::move(campaigns);
        m_campaignsFailure.clear();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The filter keeps the campaigns it had, and tells that they may not be all.
        m_campaignsFailure = errorText(e);
    }
    emit changed();
}

QCoro::Task<> CrmMeetingsListController::loadRights()
{
    QPointer<CrmMeetingsListController> self(this);
    QCoro::Task<bool> admin = AccessRight::isHeld(AccessRight::adminOnly());
    const bool wholeOrg = co_await std::move(admin);
    if (!self)
        co_return;
    // The employee answer also sets m_wholeOrg and takes precedence, so a right that arrives after
    // it must not overwrite it.
    if (m_employeesAnswered)
        co_return;
    m_wholeOrg = wholeOrg;
    emit changed();
}

QCoro::Task<> CrmMeetingsListController::loadEmployees()
{
    QPointer<CrmMeetingsListController> self(this);
    try {
        const CrmMeetingEmployeeOptions options =
            co_await CrmMeetingsService::fetchEmployeeOptions();
        if (!self)
            co_return;
        m_employees = options.employees;
        m_wholeOrg = options.wholeOrg;
        m_canFilterEmployees = options.canFilter;
        // Stays set if a later retry fails, so seesOthers tests the failure text as well.
        m_employeesAnswered = true;
        m_employeesFailure.clear();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Whether the filter applies is not known: its failure shows, never a missing filter;
        // the scope stays the user's right until an answer tells it.
        m_canFilterEmployees = false;
        m_employeesFailure = errorText(e);
    }
    emit changed();
}

// After a good answer only canFilter decides. Before one, or after a failure, the user's scope
// decides as well: with no answer yet and m_wholeOrg true, the result is true.
bool CrmMeetingsListController::seesOthers() const
{
    if (m_employeesAnswered && m_employeesFailure.isEmpty())
        return m_canFilterEmployees;
    return m_canFilterEmployees || m_wholeOrg;
}

void CrmMeetingsListController::retryEmployees()
{
    detach(loadEmployees());
}

// A plain slot for the timer and the setters, which cannot wait for the coroutine.
void CrmMeetingsListController::startRefresh()
{
    detach(refreshList());
}

void CrmMeetingsListController::setWhen(const QString &when)
{
    if (when == m_when)
        return;
    m_when = when;
    startRefresh();
}

void CrmMeetingsListController::setCampaign(const std::optional<QString> &campaign)
{
    // In a fixed campaign's list the value is stored, but queryFor keeps asking for the fixed
    // campaign.
    if (campaign == m_campaign)
        return;
    m_campaign = campaign;
    startRefresh();
}

void CrmMeetingsListController::setPeriod(const std::optional<CrmMeetingPeriod> &period)
{
    if (period == m_period)
        return;
    m_period = period;
    startRefresh();
}

void CrmMeetingsListController::setEmployee(std::optional<qint64> employeeId)
{
    if (employeeId == m_employeeId)
        return;
    m_employeeId = employeeId;
    startRefresh();
}

// Reloads page 1 on each call, even when the type is the one already held.
void CrmMeetingsListController::setPartyType(const std::optional<QString> &partyType)
{
    m_partyType = partyType;
    startRefresh();
}

void CrmMeetingsListController::setMeetingType(const std::optional<QString> &meetingType)
{
    m_meetingType = meetingType;
    startRefresh();
}

void CrmMeetingsListController::setSearch(const QString &text)
{
    // The text is stored and announced at once and only the fetch waits, so a refresh started by
    // another filter in the meantime already uses it.
    m_search = text;
    m_searchDebounce->start();
    emit changed();
}
