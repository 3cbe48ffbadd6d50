#pragma once

// The LMS role dashboards: the administrator's ("Admin Dashboard"), the team leader's ("Team
// Dashboard") and everyone else's ("My Dashboard"). Each shows the greeting, the AI brief, the
// pipeline snapshot, this month's meetings, the lead-status chart and funnel and the month
// calendar, and reloads on every opening, on return from a page it opened and on resume.

#include "features/lms_dashboards/screens/dashboard_controller.h"
#include "features/lms_dashboards/widgets/ai_insight_card.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class AiInsightCard;
class LiveState;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class RoleDashboard : public QWidget
{
    Q_OBJECT
public:
    using Kind = DashboardController::Kind;
    explicit RoleDashboard(Kind kind, QWidget *parent = nullptr);

    DashboardController *controller() const { return m_controller; }
    AiInsightCard *aiCard() const { return m_aiCard; }
    QString pageTitle() const;
    // The greeting as shown.
    QString greeting() const;
    // Opens the follow-up page for a calendar entry and reloads when it closes.
    QCoro::Task<> openEntry(QJsonObject entry);
    // Pulling the list down: the data and the brief (rebuilt afresh).
    void refreshAll();

signals:
    void rendered();

private:
    QWidget *frameBody(bool wide);
    void render();
    QWidget *heading(QWidget *parent);
    QWidget *snapshot(QWidget *parent);
    // body under the section's failure (see the source); body alone when there is none.
    QWidget *withFailure(const std::optional<QString> &failure, bool answered, QWidget *body,
                         const QString &name);
    QWidget *charts(QWidget *parent);
    QWidget *calendarSection(QWidget *parent);

    Kind m_kind;
    DashboardController *m_controller = nullptr;
    LiveState *m_live = nullptr;
    bool m_wide = false;
    QWidget *m_content = nullptr;
    QStackedWidget *m_stack = nullptr;
    class ErrorRetryBlock *m_error = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<AiInsightCard> m_aiCard;
    QPointer<QWidget> m_meetingsCard;
};
