/*
 * Holds the dashboard's leads, filters, sorting, paging and per-lead marks, and tells its
 * listeners by signals when they change. fetchData replaces the leads; the views are then worked
 * out on demand: leadsBeforeStatus applies every filter but the status, matchesStatus applies that
 * one, filteredLeads sorts the result and pageOf cuts out a page. Counts run through the same
 * steps, so tiles and list agree. Scores and states are cached by lead id for the current day, and
 * code that changes a lead must drop its entry first.
 */
#include "features/lead_followups/models/followup_controller.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/lead_list/services/follow_up_service.h"

#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <set>

using namespace followup_insights;

namespace {

// A lead without a readable id gets 0, which factsOf treats as "do not cache".
qint64 idOf(const QJsonObject &lead)
{
    return json::integer(lead, QStringLiteral("id"), 0);
}

bool inRange(const QDate &d, const QDate &from, const QDate &to)
{
    return !(d < from || d > to);
}

QString lowerText(const QJsonObject &o, const QString &key)
{
    return json::text(o, key).toLower();
}

// Drops the technical prefix so that the message can be shown to the user.
QString cleanMessage(QString text)
{
    text.remove(QStringLiteral("Exception: "));
    return text;
}

} // namespace

FollowUpController::FollowUpController(QObject *parent) : FollowUpController(Options(), parent) {}

FollowUpController::FollowUpController(Options options, QObject *parent)
    : QObject(parent), m_focus(options.leadId)
{
    if (!options.initialStatus.isEmpty())
        m_status = options.initialStatus;
    if (options.leadId) {
        m_expanded.insert(*options.leadId);
        // When both sections are asked for, follow-ups win and the meeting tab stays off. Without
        // a lead id neither flag has an effect here.
        if (options.openMeetings && !options.openFollowUps)
            m_meetingTab.insert(*options.leadId);
    }
}

// Filters, counts and sorting all ask for the same facts, so they are computed once for each lead
// and kept. The states depend on today's date, so the whole cache is emptied when the IST day
// changes. Leads without a positive id are computed every time, as they would otherwise share one
// entry.
FollowUpController::Facts FollowUpController::factsOf(const QJsonObject &lead) const
{
    const QDate today = date_utils::todayIst();
    if (today != m_factsDay) {
        m_facts.clear();
        m_factsDay = today;
    }
    const qint64 id = idOf(lead);
    if (id > 0) {
        const auto it = m_facts.constFind(id);
        if (it != m_facts.constEnd())
            return *it;
    }
    Facts f;
    f.score = priorityScoreOf(lead);
    f.state = followUpInsightOf(lead).state;
    for (const QJsonValue &v : lead.value(QStringLiteral("meetings")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject m = v.toObject();
        f.meetingStates.append(meetingStateOf(m));
        const QDateTime t = istTime(m.value(QStringLiteral("scheduled_datetime")));
        // A meeting with an unreadable time still has a state but adds no day, so the two lists
        // can differ in length and must not be matched by index.
        if (t.isValid())
            f.meetingDays.append(t.date());
    }
    if (id > 0)
        m_facts.insert(id, f);
    return f;
}

void FollowUpController::forgetFacts(std::optional<qint64> leadId)
{
    if (leadId)
        m_facts.remove(*leadId);
    else
        m_facts.clear();
}

void FollowUpController::setLeadsForTesting(QList<QJsonObject> leads, QList<QJsonObject> teams)
{
    // The new leads may reuse ids that are already cached, and old facts would then be shown for
    // them.
    forgetFacts();
    m_leads = std::move(leads);
    m_teams = std::move(teams);
    m_loading = false;
    emit changed();
}

// Only one request runs at a time. A call made meanwhile sets a flag and returns at once, before
// the new data is there; however many such calls come, one more fetch follows. On failure the
// leads already held stay in place and only fetchFailed is sent.
QCoro::Task<> FollowUpController::fetchData()
{
    if (m_fetching) {
        m_fetchAgain = true;
        co_return;
    }
    // The controller can be destroyed while the request is pending, so members are touched after
    // the await only if this pointer is still set.
    QPointer<FollowUpController> self(this);
    m_fetching = true;
    const bool first = m_leads.isEmpty();
    // Only a load with nothing to show yet counts as loading; a refresh keeps the present leads on
    // display.
    if (first)
        m_loading = true;
    emit fetchStarted(first);
    QString failure;
    try {
        auto task = FollowUpService::fetchDetailedFollowUps(m_focus);
        const FollowUpDashboard d = co_await std::move(task);
        if (!self)
            co_return;
        m_teams = d.teams;
        // With a single team there is nothing to choose, so its leader is selected at once.
        // hasActiveFilters does not count this as a user's filter.
        if (m_teams.size() == 1) {
            const QJsonValue tl = m_teams.first().value(QStringLiteral("tl_id"));
            m_tlId = json::optInteger(tl);
        }
        forgetFacts();
        m_leads = d.leads;
    } catch (const std::exception &e) {
        failure = cleanMessage(QString::fromUtf8(e.what()));
        if (failure.trimmed().isEmpty())
            failure = QStringLiteral("Failed to load follow-up dashboard");
    }
    if (!self)
        co_return;
    m_loading = false;
    m_fetching = false;
    if (failure.isEmpty()) {
        emit fetchSucceeded();
        emit changed();
    } else {
        emit fetchFailed(failure);
    }
    // A slot may have deleted the controller, hence the second check. The flag is cleared before
    // the new fetch so that calls during that fetch can set it again.
    if (self && m_fetchAgain) {
        m_fetchAgain = false;
        co_await fetchData();
    }
}

// A lead must pass every filter that is set; the cheap id and date tests come before those needing
// facts. Passing false ignores the chosen meeting status, which meetingCounts needs to keep its
// other figures from dropping to zero.
QList<QJsonObject> FollowUpController::leadsBeforeStatus(bool byMeetingStatus) const
{
    const QString m = byMeetingStatus ? m_meetingStatus : QStringLiteral("ALL");
    const QString q = m_search.trimmed().toLower();
    static const QStringList searchKeys{QStringLiteral("name"),         QStringLiteral("phone"),
                                        QStringLiteral("email"),        QStringLiteral("company_name"),
                                        QStringLiteral("associate_name"), QStringLiteral("assigned_to")};
    QList<QJsonObject> out;
    for (const QJsonObject &lead : m_leads) {
        // The range works only with both ends valid, and both end days are included. A lead with
        // no valid follow-up date is then left out.
        if (m_dateFrom.isValid() && m_dateTo.isValid()) {
            const QDate d = json::date(lead.value(QStringLiteral("next_follow_up")));
            if (!d.isValid() || !inRange(d, m_dateFrom, m_dateTo))
                continue;
        }
        if (m_tlId && json::optInteger(lead, QStringLiteral("assigned_tl_id")) != m_tlId)
            continue;
        if (m_userId && json::optInteger(lead, QStringLiteral("assigned_user_id")) != m_userId)
            continue;
        const QJsonArray meetings = lead.value(QStringLiteral("meetings")).toArray();
        // "NONE" means no meetings at all. For other values one meeting in the chosen state is
        // enough.
        if (m == u"NONE") {
            if (!meetings.isEmpty())
                continue;
        } else if (m != u"ALL") {
            const Facts f = factsOf(lead);
            const bool any = std::any_of(f.meetingStates.begin(), f.meetingStates.end(),
                                         [&](MeetingState s) { return filterValue(s) == m; });
            if (!any)
                continue;
        }
        if (m_meetingFrom.isValid() && m_meetingTo.isValid()) {
            const Facts f = factsOf(lead);
            const bool any = std::any_of(f.meetingDays.begin(), f.meetingDays.end(), [&](const QDate &d) {
                return inRange(d, m_meetingFrom, m_meetingTo);
            });
            if (!any)
                continue;
        }
        if (!q.isEmpty()) {
            // The text may appear anywhere in any one of these fields; both sides are lower-cased,
            // so case does not matter.
            const bool any = std::any_of(searchKeys.begin(), searchKeys.end(), [&](const QString &k) {
                return lowerText(lead, k).contains(q);
            });
            if (!any)
                continue;
        }
        out.append(lead);
    }
    return out;
}

// "HOT" goes by score and the others by follow-up state, so a lead scoring 85 and due today
// matches both "HOT" and "TODAY". An unknown status lets every lead through.
bool FollowUpController::matchesStatus(const QJsonObject &lead) const
{
    const QString s = m_status;
    if (s == u"ALL")
        return true;
    const Facts f = factsOf(lead);
    if (s == u"HOT")
        return f.score >= 80;
    const FollowUpState st = f.state;
    if (s == u"TODAY")
        return st == FollowUpState::today;
    if (s == u"OVERDUE")
        return st == FollowUpState::overdue;
    if (s == u"UPCOMING")
        return st == FollowUpState::upcoming;
    if (s == u"FRESH")
        return st == FollowUpState::fresh;
    return true;
}

// The selected status is left out on purpose, so choosing one tile does not empty the others.
// "hot" overlaps the four states and must not be added to them: those four alone sum to the total
// when every lead has one of them.
QMap<QString, int> FollowUpController::counts() const
{
    QMap<QString, int> c{{QStringLiteral("today"), 0},   {QStringLiteral("overdue"), 0},
                         {QStringLiteral("upcoming"), 0}, {QStringLiteral("fresh"), 0},
                         {QStringLiteral("hot"), 0},     {QStringLiteral("total"), 0}};
    const QList<QJsonObject> leads = leadsBeforeStatus();
    for (const QJsonObject &lead : leads) {
        const Facts f = factsOf(lead);
        switch (f.state) {
        case FollowUpState::today: ++c[QStringLiteral("today")]; break;
        case FollowUpState::overdue: ++c[QStringLiteral("overdue")]; break;
        case FollowUpState::upcoming: ++c[QStringLiteral("upcoming")]; break;
        case FollowUpState::fresh: ++c[QStringLiteral("fresh")]; break;
        }
        if (f.score >= 80)
            ++c[QStringLiteral("hot")];
    }
    c[QStringLiteral("total")] = static_cast<int>(leads.size());
    return c;
}

// The mirror of counts: the follow-up status applies and the meeting status does not. Every state
// up to none is entered with 0 first, so a caller finds a value even when no lead matches.
QHash<MeetingState, int> FollowUpController::meetingCounts() const
{
    QHash<MeetingState, int> c;
    for (int i = 0; i <= static_cast<int>(MeetingState::none); ++i)
        c.insert(static_cast<MeetingState>(i), 0);
    for (const QJsonObject &lead : leadsBeforeStatus(false)) {
        if (!matchesStatus(lead))
            continue;
        const QJsonArray meetings = lead.value(QStringLiteral("meetings")).toArray();
        // The set counts leads, not meetings: a lead with two missed meetings and one live adds 1
        // to missed and 1 to live.
        std::set<int> states;
        if (meetings.isEmpty())
            states.insert(static_cast<int>(MeetingState::none));
        for (MeetingState s : factsOf(lead).meetingStates)
            if (s != MeetingState::none)
                states.insert(static_cast<int>(s));
        for (int s : states)
            ++c[static_cast<MeetingState>(s)];
    }
    return c;
}

QList<QJsonObject> FollowUpController::filteredLeads() const
{
    QList<QJsonObject> list;
    for (const QJsonObject &lead : leadsBeforeStatus())
        if (matchesStatus(lead))
            list.append(lead);
    // Sort keys are read once for each lead, so comparisons need not parse JSON again.
    struct Keyed
    {
        QJsonObject lead;
        qint64 id;
        int score;
        QDate due;
        QString created;
        QString name;
    };
    QList<Keyed> keyed;
    keyed.reserve(list.size());
    for (const QJsonObject &lead : list)
        keyed.append({lead, idOf(lead), factsOf(lead).score,
                      json::date(lead.value(QStringLiteral("next_follow_up"))),
                      json::text(lead, QStringLiteral("created_at")),
                      json::text(lead, QStringLiteral("name")).toLower()});
    const QString sort = m_sortBy;
    // Equal keys are ordered by lead id, so pages never repeat or drop a lead.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        // Leads with a due date come before those without, earliest first. Any sort name not
        // handled here falls through to score, highest first.
        if (sort == u"DUE") {
            if (a.due.isValid() != b.due.isValid())
                return a.due.isValid();
            if (a.due != b.due)
                return a.due < b.due;
        } else if (sort == u"NEWEST") {
            if (a.created != b.created)
                return a.created > b.created;
        } else if (sort == u"NAME") {
            if (a.name != b.name)
                return a.name < b.name;
        } else if (a.score != b.score) {
            return a.score > b.score;
        }
        return a.id < b.id;
    });
    QList<QJsonObject> out;
    out.reserve(keyed.size());
    for (const Keyed &k : keyed)
        out.append(k.lead);
    // The focused lead goes to the top whatever the sorting, but only if it passed the filters. It
    // is copied before the erase, which invalidates the iterator.
    if (m_focus) {
        const auto it = std::find_if(out.begin(), out.end(),
                                     [&](const QJsonObject &l) { return idOf(l) == *m_focus; });
        if (it != out.end() && it != out.begin()) {
            const QJsonObject focused = *it;
            out.erase(it);
            out.prepend(focused);
        }
    }
    return out;
}

bool FollowUpController::hasActiveFilters() const
{
    return !m_search.isEmpty() || m_dateFrom.isValid() || m_meetingFrom.isValid() ||
           (m_tlId && m_teams.size() != 1) || m_userId || m_status != u"ALL" ||
           m_meetingStatus != u"ALL";
}

QString FollowUpController::todayLabel() const
{
    return QLocale::c().toString(date_utils::todayIst(), QStringLiteral("ddd, dd MMM"));
}

// Parts with a zero count are left out. With 1 meeting today, 2 live, 1 follow-up due and 4
// overdue it reads "3 meetings today · 1 follow-up due today · 4 overdue."
QString FollowUpController::headline(const QMap<QString, int> &counts,
                                     const QHash<MeetingState, int> &meetingCounts)
{
    QStringList parts;
    const int k = meetingCounts.value(MeetingState::today) + meetingCounts.value(MeetingState::live);
    if (k > 0)
        parts << QStringLiteral("%1 meeting%2 today").arg(k).arg(k == 1 ? "" : "s");
    const int today = counts.value(QStringLiteral("today"));
    if (today > 0)
        parts << QStringLiteral("%1 follow-up%2 due today").arg(today).arg(today == 1 ? "" : "s");
    if (const int overdue = counts.value(QStringLiteral("overdue")); overdue > 0)
        parts << QStringLiteral("%1 overdue").arg(overdue);
    if (const int missed = meetingCounts.value(MeetingState::missed); missed > 0)
        parts << QStringLiteral("%1 missed meeting%2 to reschedule")
                     .arg(missed)
                     .arg(missed == 1 ? "" : "s");
    if (const int fresh = counts.value(QStringLiteral("fresh")); fresh > 0)
        parts << QStringLiteral("%1 with no follow-up date").arg(fresh);
    if (parts.isEmpty())
        return QStringLiteral("All caught up — nothing is due right now.");
    return parts.join(QStringLiteral(" · ")) + QLatin1Char('.');
}

// Rounds up, and an empty list still has one page. At 10 leads a page, 20 leads give 19 / 10 + 1 =
// 2 pages and 21 give 3.
int FollowUpController::pageCountFor(int total) const
{
    return total <= 0 ? 1 : (total - 1) / m_pageSize + 1;
}

// The stored page can lie past the end after a refresh returns fewer leads, so the last page is
// shown instead. The stored value itself does not change.
int FollowUpController::shownPage(int total) const
{
    return std::min(m_currentPage, pageCountFor(total) - 1);
}

QList<QJsonObject> FollowUpController::pageOf(const QList<QJsonObject> &list) const
{
    const int len = static_cast<int>(list.size());
    const int p = shownPage(len);
    // Both bounds are clamped so that a short last page works: 23 leads at 10 a page give 20 to 23
    // on page 2, counted from 0.
    const int from = std::clamp(p * m_pageSize, 0, len);
    const int to = std::clamp(p * m_pageSize + m_pageSize, 0, len);
    return list.mid(from, to - from);
}

void FollowUpController::goToPage(int page)
{
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    emit changed();
}

// First, last, current and neighbouring pages, with -1 marking a gap. Page 5 of 10 gives 0, -1, 4,
// 5, 6, -1, 9. The ordered set removes duplicates and out-of-range numbers are skipped.
QList<int> FollowUpController::pageWindow(int page, int pageCount)
{
    std::set<int> set;
    for (int n : {0, pageCount - 1, page - 1, page, page + 1})
        if (n >= 0 && n <= pageCount - 1)
            set.insert(n);
    QList<int> out;
    int prev = -1;
    for (int n : set) {
        if (!out.isEmpty() && n - prev > 1)
            out.append(-1);
        out.append(n);
        prev = n;
    }
    return out;
}

// Each filter, sort or page size change goes back to the first page, since the old page number no
// longer points at the same leads.
void FollowUpController::filterChanged()
{
    m_currentPage = 0;
    emit changed();
}

void FollowUpController::setPageSize(int size)
{
    // Zero must never be stored, as pageCountFor divides by the page size.
    if (size <= 0 || size == m_pageSize)
        return;
    m_pageSize = size;
    filterChanged();
}

void FollowUpController::setSortBy(const QString &sort)
{
    if (sort == m_sortBy)
        return;
    m_sortBy = sort;
    filterChanged();
}

void FollowUpController::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    filterChanged();
}

void FollowUpController::setActiveStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    filterChanged();
}

void FollowUpController::setActiveMeetingStatus(const QString &status)
{
    if (status == m_meetingStatus)
        return;
    m_meetingStatus = status;
    filterChanged();
}

void FollowUpController::setDateRange(const QDate &from, const QDate &to)
{
    m_dateFrom = from;
    m_dateTo = to;
    filterChanged();
}

void FollowUpController::setMeetingDateRange(const QDate &from, const QDate &to)
{
    m_meetingFrom = from;
    m_meetingTo = to;
    filterChanged();
}

void FollowUpController::setSelectedTlId(std::optional<qint64> id)
{
    m_tlId = id;
    // Both ids must match a lead, so a user kept from the former team could leave the list empty.
    m_userId.reset();
    filterChanged();
}

void FollowUpController::setSelectedUserId(std::optional<qint64> id)
{
    m_userId = id;
    filterChanged();
}

void FollowUpController::clearFilters()
{
    m_search.clear();
    m_dateFrom = m_dateTo = m_meetingFrom = m_meetingTo = QDate();
    m_status = QStringLiteral("ALL");
    m_meetingStatus = QStringLiteral("ALL");
    m_tlId.reset();
    // Clearing restores the single team's preset, the same state that fetchData sets up.
    if (m_teams.size() == 1)
        m_tlId = json::optInteger(m_teams.first().value(QStringLiteral("tl_id")));
    m_userId.reset();
    filterChanged();
}

void FollowUpController::toggleLeadExpanded(qint64 id)
{
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    // Marks do not affect which leads are listed or their order, so only this lead is announced
    // and the page stays.
    emit leadMarksChanged(id);
}

void FollowUpController::setShowsMeetings(qint64 id, bool meetings)
{
    if (meetings)
        m_meetingTab.insert(id);
    else
        m_meetingTab.remove(id);
    emit leadMarksChanged(id);
}

void FollowUpController::startSavingLead(qint64 id)
{
    m_saving.insert(id);
    emit leadMarksChanged(id);
}

void FollowUpController::stopSavingLead(qint64 id)
{
    m_saving.remove(id);
    emit leadMarksChanged(id);
}

// Shows a new follow-up without waiting for a refetch; nothing is sent from here. A lead that is
// not loaded is ignored. The cached facts are dropped first, because the new date can change both
// state and score and listeners read them on changed().
void FollowUpController::addFollowupLocally(const QString &date, const std::optional<QString> &time,
                                            qint64 leadId, const QString &note)
{
    const auto it = std::find_if(m_leads.begin(), m_leads.end(),
                                 [&](const QJsonObject &l) { return idOf(l) == leadId; });
    if (it == m_leads.end())
        return;
    forgetFacts(leadId);
    QJsonObject lead = *it;
    QJsonArray followups = lead.value(QStringLiteral("followups")).toArray();
    // Seconds are appended to the time, "14:30" becoming "14:30:00"; no time is stored as JSON
    // null.
    QJsonObject entry{{QStringLiteral("note"), note},
                      {QStringLiteral("follow_up_date"), date},
                      {QStringLiteral("follow_up_time"),
                       time ? QJsonValue(*time + QStringLiteral(":00")) : QJsonValue()},
                      {QStringLiteral("created_at"),
                       date_utils::nowUtc().toUTC().toString(Qt::ISODateWithMs)}};
    followups.prepend(entry);
    lead.insert(QStringLiteral("followups"), followups);
    lead.insert(QStringLiteral("last_note"), note);
    lead.insert(QStringLiteral("next_follow_up"), date);
    *it = lead;
    emit changed();
}
