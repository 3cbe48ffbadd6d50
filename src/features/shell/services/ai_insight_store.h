#pragma once

// The server's briefing of the CRM notifications (a short summary: "text", "engine" ("ai" when
// written by the AI engine), optional "unread_count"), one shared copy for the AI insight pill
// and its popover. No timer: controls call ensureFresh() (a fetch at most every 300 s while a
// briefing is held) or refresh(). A failed fetch keeps the briefing it had, exposes the failure
// through error() and is tried again at the next ensureFresh(). A sign-out empties the store
// and drops the answer of a fetch still running.

#include "core/load_guard.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AiInsightStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    // A briefing is fetched again when it is this old.
    static constexpr int kFreshSeconds = 300;

    static AiInsightStore *instance();

    // None before the first successful fetch and after clear().
    std::optional<QJsonObject> briefing() const { return m_briefing; }
    bool loading() const { return m_loading; }
    // When the last successful fetch completed (UTC); invalid when none.
    QDateTime lastFetch() const { return m_lastFetch; }
    bool hasError() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Fetches the CRM briefing; serverRefresh asks the server to compute it afresh. A fetch
    // begun while another runs supersedes it: the newest fetch's answer stands.
    QCoro::Task<> refresh(bool serverRefresh = false);
    // How many fetches have begun (a view sees a new one begin while the store was loading).
    int fetchCount() const { return m_fetches; }
    // refresh() unless one runs or a briefing under kFreshSeconds old is held.
    QCoro::Task<> ensureFresh();
    // Drops the briefing and makes a running fetch stale.
    void clear();

    // The time source of the freshness window (tests).
    static void setClock(Clock clock);

signals:
    void changed();

private:
    AiInsightStore();
    QDateTime now() const;

    std::optional<QJsonObject> m_briefing;
    bool m_loading = false;
    int m_fetches = 0;
    QDateTime m_lastFetch;
    QString m_error;
    LoadGuard m_loads;
};
