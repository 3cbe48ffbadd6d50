#pragma once

// The state of one follow-up dashboard: the fetched leads and teams, the filters, the sort,
// the page and the per-card marks. Counting, filtering, sorting and paging run on the fetched
// leads; only fetchData asks the backend. Each screen owns its own controller.

#include "features/lead_followups/models/followup_insights.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class FollowUpController : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<qint64> leadId;
        QString initialStatus; // "ALL" when empty
        bool openFollowUps = false;
        bool openMeetings = false;
    };
    explicit FollowUpController(QObject *parent = nullptr);
    explicit FollowUpController(Options options, QObject *parent = nullptr);

    // Loads the dashboard (the focused lead alone when there is one). Never fails: a failure
    // is reported by fetchFailed and the earlier leads stay. A call while one runs makes
    // exactly one further load after it.
    QCoro::Task<> fetchData();

    bool isLoading() const { return m_loading; }
    const QList<QJsonObject> &leads() const { return m_leads; }
    const QList<QJsonObject> &teams() const { return m_teams; }
    void setLeadsForTesting(QList<QJsonObject> leads, QList<QJsonObject> teams = {});

    // Derived values.
    QList<QJsonObject> filteredLeads() const;
    QMap<QString, int> counts() const; // today, overdue, upcoming, fresh, hot, total
    QHash<followup_insights::MeetingState, int> meetingCounts() const;
    bool hasActiveFilters() const;
    QString todayLabel() const;
    static QString headline(const QMap<QString, int> &counts,
                            const QHash<followup_insights::MeetingState, int> &meetingCounts);

    // Paging.
    int pageCountFor(int total) const;
    int shownPage(int total) const;
    QList<QJsonObject> pageOf(const QList<QJsonObject> &list) const;
    void goToPage(int page);
    int currentPage() const { return m_currentPage; }
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size);
    QString sortBy() const { return m_sortBy; }
    void setSortBy(const QString &sort);
    // The page entries: numbers from 0, -1 for a gap ("…").
    static QList<int> pageWindow(int page, int pageCount);

    // Filters.
    QString searchText() const { return m_search; }
    void setSearchText(const QString &text);
    QString activeStatus() const { return m_status; }
    void setActiveStatus(const QString &status);
    QString activeMeetingStatus() const { return m_meetingStatus; }
    void setActiveMeetingStatus(const QString &status);
    QDate dateFrom() const { return m_dateFrom; }
    QDate dateTo() const { return m_dateTo; }
    void setDateRange(const QDate &from, const QDate &to);
    QDate meetingDateFrom() const { return m_meetingFrom; }
    QDate meetingDateTo() const { return m_meetingTo; }
    void setMeetingDateRange(const QDate &from, const QDate &to);
    std::optional<qint64> selectedTlId() const { return m_tlId; }
    void setSelectedTlId(std::optional<qint64> id);
    std::optional<qint64> selectedUserId() const { return m_userId; }
    void setSelectedUserId(std::optional<qint64> id);
    void clearFilters();

    // Per-lead marks.
    std::optional<qint64> focusLeadId() const { return m_focus; }
    bool isExpanded(qint64 id) const { return m_expanded.contains(id); }
    void toggleLeadExpanded(qint64 id);
    bool showsMeetings(qint64 id) const { return m_meetingTab.contains(id); }
    void setShowsMeetings(qint64 id, bool meetings);
    void startSavingLead(qint64 id);
    void stopSavingLead(qint64 id);
    bool isSavingLead(qint64 id) const { return m_saving.contains(id); }
    // A just-saved follow-up: at the head of the lead's list, its last note and next date.
    void addFollowupLocally(const QString &date, const std::optional<QString> &time, qint64 leadId,
                            const QString &note);

signals:
    // The leads, a filter, the sort, the page or the page size changed.
    void changed();
    void leadMarksChanged(qint64 leadId);
    void fetchStarted(bool firstLoad);
    void fetchSucceeded();
    void fetchFailed(const QString &message);

private:
    // What the filters and counts read of a lead, worked out once per lead and India day.
    struct Facts
    {
        int score = 0;
        followup_insights::FollowUpState state = followup_insights::FollowUpState::fresh;
        QList<followup_insights::MeetingState> meetingStates; // of its meeting maps
        QList<QDate> meetingDays;                              // India days of dated meetings
    };
    Facts factsOf(const QJsonObject &lead) const;
    void forgetFacts(std::optional<qint64> leadId = std::nullopt);

    QList<QJsonObject> leadsBeforeStatus(bool byMeetingStatus = true) const;
    bool matchesStatus(const QJsonObject &lead) const;
    void filterChanged();

    bool m_loading = true;
    bool m_fetching = false;
    bool m_fetchAgain = false;
    QList<QJsonObject> m_leads;
    QList<QJsonObject> m_teams;
    QString m_search;
    QDate m_dateFrom, m_dateTo, m_meetingFrom, m_meetingTo;
    QString m_status = QStringLiteral("ALL");
    std::optional<qint64> m_userId, m_tlId;
    QString m_meetingStatus = QStringLiteral("ALL");
    QString m_sortBy = QStringLiteral("PRIORITY");
    int m_currentPage = 0;
    int m_pageSize = 10;
    QSet<qint64> m_expanded, m_meetingTab, m_saving;
    std::optional<qint64> m_focus;
    mutable QHash<qint64, Facts> m_facts;
    mutable QDate m_factsDay;
};
