#pragma once

// The state of one role dashboard: the greeting's name (and the team leader's role), and the
// KPI, pipeline and calendar answers with their loading flags. It belongs to its screen, so
// nothing of one user outlives a sign-out. Only the newest refresh's answers are applied.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class DashboardController : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Admin, TeamLeader, User };
    explicit DashboardController(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString userName() const { return m_userName; }
    QString role() const { return m_role; }
    bool isLoadingKpis() const { return m_loadingKpis; }
    bool isLoadingPipeline() const { return m_loadingPipeline; }
    bool isLoadingCalendar() const { return m_loadingCalendar; }
    QJsonObject kpis() const { return m_kpis; }
    QJsonObject pipelineBreakdown() const { return m_pipeline; }
    QJsonObject calendarData() const { return m_calendar; }
    // The failure of the newest pipeline or calendar load; none once one succeeds. A failed
    // reload keeps the last answer (not current).
    std::optional<QString> pipelineError() const { return m_pipelineError; }
    // The same for the figures: a failed reload keeps the last ones.
    std::optional<QString> kpisError() const { return m_kpisError; }
    std::optional<QString> calendarError() const { return m_calendarError; }
    bool isIdle() const { return !m_loadingKpis && !m_loadingPipeline && !m_loadingCalendar; }

    // Starts the three loads together for the current month; returns at once.
    void refreshData();
    QCoro::Task<> loadUser();

signals:
    void changed();

private:
    QCoro::Task<> loadKpis(quint64 generation);
    QCoro::Task<> loadPipeline(quint64 generation);
    QCoro::Task<> loadCalendar(quint64 generation);

    Kind m_kind;
    QString m_userName;
    QString m_role;
    bool m_loadingKpis = true;
    bool m_loadingPipeline = true;
    bool m_loadingCalendar = true;
    QJsonObject m_kpis;
    QJsonObject m_pipeline;
    QJsonObject m_calendar;
    std::optional<QString> m_kpisError;
    std::optional<QString> m_pipelineError;
    std::optional<QString> m_calendarError;
    quint64 m_generation = 0;
};
