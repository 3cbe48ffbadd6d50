#pragma once

// The signed-in user's CRM notifications, one shared copy for the bell, the category bar, the
// notification screen and the router. Items are the server's JSON objects as sent (keys "id",
// "type", "title", "message", "is_read", "priority", "created_at", "object_id", "redirect_url",
// "for_me"); an item is unread unless "is_read" is the boolean true.
//
// The store has no timer: controls call ensureFresh() (a refresh at most every 45 s) or
// refresh(). Read marks apply on the device at once and are kept across refreshes; the mark-all
// operations then tell the server. A failed refresh keeps the list it had and exposes the
// failure through error(), so a broken connection never reads as "all caught up". A sign-out
// empties the store and drops the answer of a refresh still running.

#include "core/load_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class NotificationStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // Type key to count, in the order the types are first met in the list.
    using TypeCounts = QList<QPair<QString, int>>;
    using Clock = std::function<QDateTime()>;

    // A refresh is due when the last one completed this long ago.
    static constexpr int kFreshSeconds = 45;

    static NotificationStore *instance();

    // ---- Item helpers
    // "type" as text, "OTHER" when missing.
    static QString typeKey(const QJsonObject &item);
    static bool isRead(const QJsonObject &item);
    // "id" when it is a whole number.
    static std::optional<qint64> idOf(const QJsonObject &item);
    // A JSON whole number (a text "42" is not one).
    static std::optional<qint64> wholeNumber(const QJsonValue &value);
    // The count of typeKey in counts, 0 when absent.
    static int countOf(const TypeCounts &counts, const QString &typeKey);

    // ---- State
    QList<QJsonObject> items() const { return m_items; }
    bool loading() const { return m_loading; }
    // A refresh has succeeded since start or since the last clear().
    bool loaded() const { return m_loaded; }
    // When the last successful refresh completed (UTC); invalid when none.
    QDateTime lastFetch() const { return m_lastFetch; }
    QSet<qint64> readIds() const { return m_readIds; }
    // The failure of the last refresh; empty after a successful one.
    bool hasError() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    int errorStatus() const { return m_errorStatus; } // 0 when no answer came

    // ---- Counts (computed from the list at every call)
    int unreadCount() const;
    TypeCounts typeCounts() const;
    TypeCounts typeUnreadCounts() const; // types without unread items left out
    TypeCounts typeUrgentCounts() const; // unread "HIGH" items only
    QList<QJsonObject> byType(const QString &typeKey) const;

    // ---- Operations
    // Fetches the CRM list and replaces the items; does nothing while a refresh runs.
    QCoro::Task<> refresh();
    // refresh() unless one runs or the last successful one is under kFreshSeconds old.
    QCoro::Task<> ensureFresh();
    // Forgets everything and makes a running refresh stale (sign-out, another identity).
    void clear();
    // Marks one notification read on the device only; the id is remembered even when no item
    // has it yet.
    void applyReadLocal(qint64 id);
    // Marks every item read on the device only.
    void applyAllReadLocal();
    // Marks every item read on the device, then all CRM notifications on the server.
    QCoro::Task<CrmOutcome> markAllRead();
    // Marks the unread items of one type read on the device, then those ids on the server.
    // Without an unread item with an id nothing is sent (ok with status 0).
    QCoro::Task<CrmOutcome> markAllReadOfType(QString typeKey);

    // The time source of the freshness window (tests).
    static void setClock(Clock clock);

signals:
    // Any change of the list, the read marks, loading or the error.
    void changed();

private:
    NotificationStore();
    QDateTime now() const;
    void applyReadIds();
    TypeCounts count(const std::function<bool(const QJsonObject &)> &filter) const;

    QList<QJsonObject> m_items;
    bool m_loading = false;
    bool m_loaded = false;
    QDateTime m_lastFetch;
    QSet<qint64> m_readIds;
    QString m_error;
    int m_errorStatus = 0;
    LoadGuard m_loads;
};
