/*
 * Loads a party's timeline and meetings together and keeps the open views of the same party in
 * step. Two static lists carry this: one owns controllers by tag, the other holds weak pointers to
 * those between onInit() and onClose(). put() registers a controller and starts it, and remove()
 * undoes both. fetchAll() lets one load run at a time and folds requests made meanwhile into one
 * more, while refreshOpen() calls it on each matching open controller. refreshAll() extends that
 * to the hub and the meetings list.
 */
#include "features/meetings_hub/models/party_timeline_controller.h"

#include "core/async.h"
#include "core/service_locator.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/widgets/hub_kit.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace {

QHash<QString, std::shared_ptr<CrmPartyTimelineController>> &tagged()
{
    static QHash<QString, std::shared_ptr<CrmPartyTimelineController>> map;
    return map;
}

// Being listed does not keep a controller alive; a deleted one reads as null until the next
// onClose() sweeps it out.
QList<QPointer<CrmPartyTimelineController>> &openControllers()
{
    static QList<QPointer<CrmPartyTimelineController>> list;
    return list;
}

} // namespace

CrmPartyTimelineController::CrmPartyTimelineController(qint64 partyId, QString partyName,
                                                       QString partyType, QObject *parent)
    : QObject(parent), m_partyId(partyId), m_partyName(std::move(partyName)),
      m_partyType(std::move(partyType))
{
}

CrmPartyTimelineController::~CrmPartyTimelineController()
{
    onClose();
}

void CrmPartyTimelineController::put(const QString &tag,
                                     std::shared_ptr<CrmPartyTimelineController> controller)
{
    remove(tag);
    tagged().insert(tag, controller);
    controller->onInit();
}

void CrmPartyTimelineController::remove(const QString &tag)
{
    auto it = tagged().find(tag);
    if (it == tagged().end())
        return;
    // Holds the controller past the erase, which may drop the last other reference, so that
    // onClose() still has an object to run on.
    std::shared_ptr<CrmPartyTimelineController> c = it.value();
    tagged().erase(it);
    c->onClose();
}

std::shared_ptr<CrmPartyTimelineController> CrmPartyTimelineController::find(const QString &tag)
{
    return tagged().value(tag);
}

QString CrmPartyTimelineController::uniqueTag(const QString &base)
{
    // One counter serves all bases: "a" and then "b" give "a_1" and "b_2".
    static quint64 serial = 0;
    return base + QLatin1Char('_') + QString::number(++serial);
}

int CrmPartyTimelineController::openCount()
{
    int n = 0;
    for (const auto &c : std::as_const(openControllers()))
        n += c ? 1 : 0;
    return n;
}

void CrmPartyTimelineController::onInit()
{
    openControllers().append(QPointer<CrmPartyTimelineController>(this));
    detach(fetchAll());
}

void CrmPartyTimelineController::onClose()
{
    auto &open = openControllers();
    // Walks from the end because removeAt() shifts the later items down. Both remove() and the
    // destructor come here; a second pass finds no entry of this controller and does no harm.
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        if (!open[i] || open[i] == this)
            open.removeAt(i);
    }
}

QCoro::Task<> CrmPartyTimelineController::fetchAll()
{
    QPointer<CrmPartyTimelineController> self(this);
    if (m_busy) {
        // The running load may have been asked for before the change this caller reports.
        m_again = true;
        // Polled rather than awaited on a signal: a controller closed meanwhile ends the wait.
        while (self && m_busy)
            co_await QCoro::sleepFor(std::chrono::milliseconds(15));
        co_return;
    }
    m_busy = true;
    do {
        // Cleared before the load, so that a request made during it is seen by the loop condition.
        // Three calls during one load cause one further load, not three.
        m_again = false;
        m_loading = true;
        emit changed();
        co_await loadOnce();
        if (!self)
            co_return;
    } while (m_again);
    m_loading = false;
    m_busy = false;
    emit changed();
}

QCoro::Task<> CrmPartyTimelineController::loadOnce()
{
    QPointer<CrmPartyTimelineController> self(this);
    // Filled through the pointer while the timeline loads, and copied to m_skipped only when both
    // answers are good.
    int skipped = 0;
    // Both at once; the timeline's failure is the one told.
    auto timelineTask = hub_kit::tryFetch([this, &skipped] {
        return CrmMeetingsService::fetchPartyTimeline(m_partyType, m_partyId, &skipped);
    });
    auto meetingsTask = hub_kit::tryFetch(
        [this] { return CrmMeetingsService::fetchMeetings(m_partyId, m_partyType); });
    hub_kit::Fetched<QList<CrmTimelineEntry>> entries = co_await std::move(timelineTask);
    hub_kit::Fetched<QList<CrmMeeting>> meetings = co_await std::move(meetingsTask);
    if (!self)
        co_return;
    const QString failure = entries.failure.isEmpty() ? meetings.failure : entries.failure;
    // All or nothing: when either request fails, the entries, upcoming meetings and skipped count
    // of the last good load stay.
    if (entries && meetings) {
        m_entries = *entries;
        m_skipped = skipped;
        m_upcoming.clear();
        for (const CrmMeeting &m : std::as_const(*meetings)) {
            if (m.status == QLatin1String("SCHEDULED") || m.status == QLatin1String("IN_PROGRESS"))
                m_upcoming.append(m);
        }
        m_error.reset();
    } else {
        m_error = failure;
        emit errorRaised(failure);
    }
}

QCoro::Task<> CrmPartyTimelineController::refreshOpen(std::optional<QString> partyType,
                                                      std::optional<qint64> partyId)
{
    // Collected before any load starts, because fetchAll() emits changed() straight away and a
    // listener that opens or closes a view would alter the list being walked.
    QList<QPointer<CrmPartyTimelineController>> targets;
    for (const auto &c : std::as_const(openControllers())) {
        if (!c)
            continue;
        // An id counts only together with a type: "client" with 42 picks one party, "client" alone
        // picks all clients, and 42 alone filters nothing.
        if (partyType && (c->partyType() != *partyType || (partyId && c->partyId() != *partyId)))
            continue;
        targets.append(c);
    }
    // Every load is started before the first is awaited, so they run side by side.
    std::vector<QCoro::Task<>> loads;
    for (const auto &c : std::as_const(targets))
        loads.push_back(c->fetchAll());
    for (auto &t : loads)
        co_await std::move(t);
}

QCoro::Task<> CrmPartyTimelineController::refreshAll()
{
    // Nothing after the first wait reads this object, so its view may close meanwhile. The hub and
    // the list are refreshed only if registered.
    const QString type = m_partyType;
    const qint64 id = m_partyId;
    co_await refreshOpen(type, id);
    if (auto hub = ServiceLocator::find<CrmMeetingsHubController>())
        co_await hub->refreshAll();
    if (auto list = ServiceLocator::find<CrmMeetingsListController>())
        co_await list->refreshList();
}
