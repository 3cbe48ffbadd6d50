/*
 * Holds the CRM notification list together with the ids marked read on this device, and derives
 * the counts from that list. refresh() replaces the list and lays the remembered ids over it, so
 * an answer that still says unread does not undo a local mark. The marking methods change items
 * and ids first and emit changed(), and only then, for the mark-all pair, wait for the server.
 * clear() drops both and makes a waiting refresh stale.
 */
#include "features/shell/services/notification_store.h"

#include "core/json.h"
#include "core/session/api_client.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonValue>
#include <cmath>

namespace {

NotificationStore::Clock &timeSource()
{
    static NotificationStore::Clock c;
    return c;
}

const QString kPortal = QStringLiteral("CRM");
const QString kIsRead = QStringLiteral("is_read");

} // namespace

NotificationStore *NotificationStore::instance()
{
    static NotificationStore *store = new NotificationStore;
    return store;
}

NotificationStore::NotificationStore()
{
    // A sign-out empties the store before the session goes, so a fetch still running cannot
    // fill it for the next user.
    ApiClient::addSessionClearer([this] { clear(); });
}

void NotificationStore::setClock(Clock c)
{
    // An empty Clock brings back the system time, because now() tests it before calling.
    timeSource() = std::move(c);
}

QDateTime NotificationStore::now() const
{
    return timeSource() ? timeSource()() : QDateTime::currentDateTimeUtc();
}

QString NotificationStore::typeKey(const QJsonObject &item)
{
    const QJsonValue v = item.value(QStringLiteral("type"));
    // Null and missing types share one key, so those items are counted and listed together.
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("OTHER");
    return json::text(v, QStringLiteral("OTHER"));
}

bool NotificationStore::isRead(const QJsonObject &item)
{
    const QJsonValue v = item.value(kIsRead);
    // Strict on purpose of the type: a text "true" or a number 1 leaves the item unread.
    return v.isBool() && v.toBool();
}

std::optional<qint64> NotificationStore::idOf(const QJsonObject &item)
{
    return wholeNumber(item.value(QStringLiteral("id")));
}

std::optional<qint64> NotificationStore::wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The bound stays below 2^53 (about 9.007e15), up to which a double holds whole numbers
    // exactly, so the cast loses nothing. 42.0 gives 42; 42.5 and 1e16 give none.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

int NotificationStore::countOf(const TypeCounts &counts, const QString &typeKey)
{
    for (const auto &c : counts) {
        if (c.first == typeKey)
            return c.second;
    }
    return 0;
}

int NotificationStore::unreadCount() const
{
    int n = 0;
    for (const QJsonObject &item : m_items) {
        if (!isRead(item))
            ++n;
    }
    return n;
}

// Searches a list instead of using a map, to keep the order of first meeting: types B, A, B give
// (B, 2), (A, 1). A type whose items all fail the filter gets no entry.
NotificationStore::TypeCounts
NotificationStore::count(const std::function<bool(const QJsonObject &)> &filter) const
{
    TypeCounts counts;
    for (const QJsonObject &item : m_items) {
        if (!filter(item))
            continue;
        const QString key = typeKey(item);
        bool found = false;
        for (auto &c : counts) {
            if (c.first == key) {
                ++c.second;
                found = true;
                break;
            }
        }
        if (!found)
            counts.append({key, 1});
    }
    return counts;
}

NotificationStore::TypeCounts NotificationStore::typeCounts() const
{
    return count([](const QJsonObject &) { return true; });
}

NotificationStore::TypeCounts NotificationStore::typeUnreadCounts() const
{
    return count([](const QJsonObject &item) { return !isRead(item); });
}

NotificationStore::TypeCounts NotificationStore::typeUrgentCounts() const
{
    return count([](const QJsonObject &item) {
        // A missing or non-text priority reads as an empty string, so it is not urgent.
        return !isRead(item) &&
               item.value(QStringLiteral("priority")).toString() == QLatin1String("HIGH");
    });
}

QList<QJsonObject> NotificationStore::byType(const QString &key) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &item : m_items) {
        if (typeKey(item) == key)
            out.append(item);
    }
    return out;
}

void NotificationStore::applyReadIds()
{
    for (QJsonObject &item : m_items) {
        const auto id = idOf(item);
        if (id && m_readIds.contains(*id))
            item.insert(kIsRead, true);
    }
}

QCoro::Task<> NotificationStore::refresh()
{
    // A second call returns at once without waiting for the running refresh, so the list may still
    // be the old one when it completes.
    if (m_loading)
        co_return;
    const int generation = m_loads.begin();
    m_loading = true;
    emit changed();

    CrmList answer;
    try {
        answer = co_await CRMService::fetchNotifications(kPortal);
    } catch (const std::exception &e) {
        // Nothing here should throw; if it does, loading must not stay set.
        if (m_loads.isCurrent(generation)) {
            m_loading = false;
            m_error = QString::fromUtf8(e.what());
            m_errorStatus = 0;
            emit changed();
        }
        throw;
    }
    if (!m_loads.isCurrent(generation))
        co_return; // cleared meanwhile: the answer belongs to a session that has ended

    m_loading = false;
    if (answer.ok) {
        m_items = answer.value;
        // Must come before changed(), or views would briefly show locally read items as unread
        // again.
        applyReadIds();
        m_loaded = true;
        m_lastFetch = now();
        m_error.clear();
        m_errorStatus = 0;
    } else {
        m_error =
            answer.error.isEmpty() ? QStringLiteral("Could not load notifications.") : answer.error;
        m_errorStatus = answer.status;
    }
    emit changed();
}

QCoro::Task<> NotificationStore::ensureFresh()
{
    if (m_loading)
        co_return;
    if (m_loaded && m_lastFetch.isValid()) {
        const qint64 age = m_lastFetch.msecsTo(now());
        // The window is 45000 ms: an age of 44999 skips the refresh, 45000 runs it. A negative
        // age, after the clock was set back, also refreshes.
        if (age >= 0 && age < kFreshSeconds * 1000)
            co_return;
    }
    co_await refresh();
}

void NotificationStore::clear()
{
    // Without this, a refresh still waiting would find its generation current and refill the
    // emptied list.
    m_loads.invalidate();
    m_items.clear();
    m_readIds.clear();
    m_loaded = false;
    m_lastFetch = QDateTime();
    m_loading = false;
    m_error.clear();
    m_errorStatus = 0;
    emit changed();
}

void NotificationStore::applyReadLocal(qint64 id)
{
    // Remembered before the search, so an item that arrives with a later refresh is marked by
    // applyReadIds().
    m_readIds.insert(id);
    for (QJsonObject &item : m_items) {
        // An item without a whole-number id holds no value here and so never equals id.
        if (idOf(item) != id)
            continue;
        if (!isRead(item)) {
            item.insert(kIsRead, true);
            emit changed();
        }
        return;
    }
}

void NotificationStore::applyAllReadLocal()
{
    bool changedAny = false;
    for (QJsonObject &item : m_items) {
        // Ids of items already read are remembered as well, which guards them against an older
        // answer.
        if (const auto id = idOf(item))
            m_readIds.insert(*id);
        if (!isRead(item)) {
            item.insert(kIsRead, true);
            changedAny = true;
        }
    }
    if (changedAny)
        emit changed();
}

QCoro::Task<CrmOutcome> NotificationStore::markAllRead()
{
    // The loop ends before the wait below, so no reference into m_items is held while a refresh
    // may replace the list.
    for (QJsonObject &item : m_items) {
        item.insert(kIsRead, true);
        if (const auto id = idOf(item))
            m_readIds.insert(*id);
    }
    emit changed();
    co_return co_await CRMService::markAllNotificationsRead(kPortal);
}

QCoro::Task<CrmOutcome> NotificationStore::markAllReadOfType(QString key)
{
    QList<qint64> ids;
    bool changedAny = false;
    for (QJsonObject &item : m_items) {
        if (typeKey(item) != key || isRead(item))
            continue;
        // An item without an id is marked here too, but it can be neither remembered nor sent.
        item.insert(kIsRead, true);
        changedAny = true;
        if (const auto id = idOf(item))
            ids.append(*id);
    }
    for (qint64 id : ids)
        m_readIds.insert(id);
    if (changedAny)
        emit changed();
    // The call would otherwise go out with an empty id list. Success is reported because nothing
    // is left to send.
    if (ids.isEmpty()) {
        CrmOutcome nothingToSend;
        nothingToSend.ok = true;
        co_return nothingToSend;
    }
    co_return co_await CRMService::markAllNotificationsRead(kPortal, key, ids);
}
