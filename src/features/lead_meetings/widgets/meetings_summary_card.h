#pragma once

// "Meetings This Month" of the LMS home dashboards: the India month's counts and the next
// three upcoming meetings, which can be acted on here, and the way to the meetings dashboard.
// It names the month its figures were loaded for, and only its newest load is applied.

#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;

class MeetingsSummaryCard : public QWidget
{
    Q_OBJECT
public:
    explicit MeetingsSummaryCard(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> openDashboard();
    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    const std::optional<MeetingsDashboard> &dashboard() const { return m_dashboard; }

    // "Your meetings in March · 12 in all".
    static QString scopeLine(const MeetingsDashboard &dashboard, int month);

signals:
    void loaded();

private:
    void rebuild();
    QWidget *body();

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_content = nullptr;
    std::optional<MeetingsDashboard> m_dashboard;
    int m_loadedMonth = 0;
    int m_loadedYear = 0;
};
