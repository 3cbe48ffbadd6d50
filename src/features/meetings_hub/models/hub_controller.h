#pragma once

// The follow-ups side of the meetings hub: the due dashboard (overdue, today, upcoming), the
// two coverage gap counts, the active bucket, search and employee filter, the AI mood reading
// and the party the wide layout shows. Registered in the service locator while the hub lives.

#include "features/meetings/models/meeting_party.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmPartyListLoader;

class CrmMeetingsHubController : public QObject
{
    Q_OBJECT
public:
    explicit CrmMeetingsHubController(QString initialBucket = QStringLiteral("ALL"),
                                      QObject *parent = nullptr);
    ~CrmMeetingsHubController() override;

    // Starts the dashboard, the gap counts and the employee options without waiting.
    void onInit();
    // Disposes the gap list.
    void onClose();

    bool loading() const { return m_loading; }
    // The newest dashboard load's failure, until a load succeeds.
    std::optional<QString> dashboardError() const { return m_dashboardError; }
    const QList<QJsonObject> &today() const { return m_today; }
    const QList<QJsonObject> &overdue() const { return m_overdue; }
    const QList<QJsonObject> &upcoming() const { return m_upcoming; }
    int todayCount() const { return m_todayCount; }
    int overdueCount() const { return m_overdueCount; }
    int upcomingCount() const { return m_upcomingCount; }
    int totalCount() const { return m_todayCount + m_overdueCount + m_upcomingCount; }
    QString searchText() const { return m_searchText; }
    QString activeBucket() const { return m_activeBucket; }
    std::optional<QString> activeGap() const;
    std::optional<int> neverMetCount() const { return m_neverMet; }
    std::optional<int> noFollowupCount() const { return m_noFollowup; }
    const QList<CrmMeetingEmployee> &employees() const { return m_employees; }
    bool canFilter() const { return m_canFilter; }
    // Why the employee options failed to load; empty once they load (retryEmployees()).
    QString employeesFailure() const { return m_employeesFailure; }
    void retryEmployees();
    bool wholeOrg() const { return m_wholeOrg; }
    std::optional<qint64> employeeId() const { return m_employeeId; }
    bool priorityFirst() const { return m_priorityFirst; }
    void setPriorityFirst(bool on);
    bool readingMoods() const { return m_readingMoods; }
    std::optional<QString> selectedPartyType() const { return m_selType; }
    std::optional<qint64> selectedPartyId() const { return m_selId; }
    std::optional<QString> selectedPartyName() const { return m_selName; }
    bool selectedCanWork() const { return m_selCanWork; }
    CrmPartyListLoader *gapLoader() const { return m_gapLoader; }

    QList<QJsonObject> filteredOverdue() const { return filtered(m_overdue); }
    QList<QJsonObject> filteredToday() const { return filtered(m_today); }
    QList<QJsonObject> filteredUpcoming() const { return filtered(m_upcoming); }
    // The rows as the hub shows them: name search, then the mood order when priority first.
    QList<QJsonObject> filtered(const QList<QJsonObject> &rows) const;

    // A load asked for while one runs is not lost: one more load follows the running one, and
    // the call completes after it. A forced load starts a new request at once.
    QCoro::Task<> fetchDashboard(bool force = false);
    QCoro::Task<> fetchGapCounts();
    QCoro::Task<> refreshAll();
    // A message for the user, or none when the moods were read.
    QCoro::Task<std::optional<QString>> readMoods();

    void setActiveBucket(const QString &code);
    void setEmployee(std::optional<qint64> employeeId);
    void setSearchText(const QString &text);
    void selectParty(const QString &type, qint64 id, const QString &name, bool canWork);
    void clearSelection();

    int dashboardRequests() const { return m_dashboardSeq; }

signals:
    void changed();
    void selectionChanged();
    // A dashboard failure of the newest request: the text under the title "Error".
    void errorRaised(const QString &text);
    void dashboardSettled();

private:
    QCoro::Task<> loadDashboardOnce(int request);
    QCoro::Task<> loadEmployees();

    bool m_loading = true;
    std::optional<QString> m_dashboardError;
    QList<QJsonObject> m_today, m_overdue, m_upcoming;
    int m_todayCount = 0, m_overdueCount = 0, m_upcomingCount = 0;
    QString m_searchText;
    QString m_activeBucket = QStringLiteral("ALL");
    std::optional<int> m_neverMet, m_noFollowup;
    QList<CrmMeetingEmployee> m_employees;
    bool m_canFilter = false;
    QString m_employeesFailure;
    bool m_wholeOrg = false;
    std::optional<qint64> m_employeeId;
    bool m_priorityFirst = false;
    bool m_readingMoods = false;
    std::optional<QString> m_selType;
    std::optional<qint64> m_selId;
    std::optional<QString> m_selName;
    bool m_selCanWork = true;
    CrmPartyListLoader *m_gapLoader = nullptr;
    bool m_dashboardInFlight = false;
    bool m_dashboardAgain = false;
    int m_dashboardSeq = 0;
    int m_gapSeq = 0;
    bool m_closed = false;
};
