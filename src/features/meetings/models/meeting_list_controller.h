#pragma once

// The state of one meetings list: view, filters, period, loaded pages, per-view counts, and the
// employee and campaign options the filters offer. Only the newest first-page load counts: its
// answer, its error and the end of loading; an older answer is dropped. The search reloads
// 350 ms after the last keystroke.

#include "features/meetings/models/meeting_campaign.h"
#include "features/meetings/models/meeting_party.h"
#include "features/meetings/models/meeting_period.h"
#include "features/meetings/models/meeting_records.h"

#include <QObject>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
struct CrmMeetingQuery;

class CrmMeetingsListController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 350;

    explicit CrmMeetingsListController(std::optional<qint64> fixedCampaignId = std::nullopt,
                                       QObject *parent = nullptr);
    ~CrmMeetingsListController() override;

    // Starts the first load, the employee options and the campaigns, without waiting; a
    // campaign's list opens on "all", any other on initialWhen when given.
    void onInit(const QString &initialWhen = {});

    std::optional<qint64> fixedCampaignId() const { return m_fixedCampaignId; }
    QString when() const { return m_when; }
    std::optional<QString> campaign() const { return m_campaign; }
    const QList<CrmCampaign> &campaigns() const { return m_campaigns; }
    const QMap<QString, int> &counts() const { return m_counts; }
    std::optional<QString> meetingType() const { return m_meetingType; }
    std::optional<QString> partyType() const { return m_partyType; }
    std::optional<qint64> employeeId() const { return m_employeeId; }
    std::optional<CrmMeetingPeriod> period() const { return m_period; }
    const QList<CrmMeetingEmployee> &employees() const { return m_employees; }
    bool canFilterEmployees() const { return m_canFilterEmployees; }
    // Why the employee options failed to load; empty once they load (retryEmployees()).
    QString employeesFailure() const { return m_employeesFailure; }
    // Why the newest campaign load failed; empty once one succeeds.
    QString campaignsFailure() const { return m_campaignsFailure; }
    // The caller's scope is the whole organisation: the options' answer; until one comes (while
    // they load or after their failure), the caller's right (an administrator).
    bool wholeOrg() const { return m_wholeOrg; }
    // The list covers people besides the caller (the heading's "Team" or "Everyone's"): the
    // options' answer; until one comes, the whole-organisation right alone, since a team is
    // known only from the options.
    bool seesOthers() const;
    QString search() const { return m_search; }
    const QList<CrmMeeting> &meetings() const { return m_meetings; }
    // Moves on whenever the meetings are replaced or a page is appended.
    int meetingsRevision() const { return m_meetingsRevision; }
    int total() const { return m_total; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    // Why the newest first-page load failed; none once one succeeds. A failed load of another
    // view keeps no meetings of an earlier answer; a failed reload of the view on show keeps
    // them, not current (stale()).
    std::optional<QString> failure() const { return m_failure; }
    bool stale() const { return m_stale; }
    // Meetings of an answer are held (of the view asked for, or kept not current); without,
    // the total and the counts tell nothing.
    bool answered() const { return m_answered; }
    // The view (filters, period, search) the newest first-page load asks for.
    QString requestKey() const { return m_requestKey; }
    // Meetings of the loaded pages that could not be read and are not shown.
    int skipped() const { return m_skipped; }
    std::optional<qint64> selectedId() const { return m_selectedId; }
    void setSelectedId(std::optional<qint64> id);

    // The request of one page under the current view, filters and search.
    CrmMeetingQuery queryFor(int page) const;

    // Reloads page 1; never throws.
    QCoro::Task<> refreshList();
    // Appends the next page unless a load is running or no page follows.
    QCoro::Task<> loadMore();
    // The active campaigns; a failure keeps the ones loaded before and is campaignsFailure().
    QCoro::Task<> loadCampaigns();
    // Asks for the employee options again after their failure.
    void retryEmployees();

    void setWhen(const QString &when);
    void setCampaign(const std::optional<QString> &campaign);
    void setPeriod(const std::optional<CrmMeetingPeriod> &period);
    void setEmployee(std::optional<qint64> employeeId);
    // These two reload also when the value is the current one.
    void setPartyType(const std::optional<QString> &partyType);
    void setMeetingType(const std::optional<QString> &meetingType);
    // Stores the text and reloads kSearchDelayMs after the last call.
    void setSearch(const QString &text);

signals:
    // Any of the values above changed.
    void changed();
    // A further page failed to load: the text to show under the title "Error" ("Exception: "
    // removed). A failed first page is failure().
    void errorRaised(const QString &text);

private:
    // The caller's right to the whole organisation, the scope until the options answer.
    QCoro::Task<> loadRights();
    QCoro::Task<> loadEmployees();
    void startRefresh();
    void showError(const std::exception &error);
    static QString errorText(const std::exception &error);

    std::optional<qint64> m_fixedCampaignId;
    QString m_when = QStringLiteral("upcoming");
    std::optional<QString> m_campaign;
    QList<CrmCampaign> m_campaigns;
    QMap<QString, int> m_counts;
    std::optional<QString> m_meetingType;
    std::optional<QString> m_partyType;
    std::optional<qint64> m_employeeId;
    std::optional<CrmMeetingPeriod> m_period;
    QList<CrmMeetingEmployee> m_employees;
    bool m_canFilterEmployees = false;
    bool m_employeesAnswered = false;
    QString m_employeesFailure;
    QString m_campaignsFailure;
    bool m_wholeOrg = false;
    QString m_search;
    QList<CrmMeeting> m_meetings;
    int m_total = 0;
    bool m_hasMore = false;
    bool m_loading = true;
    bool m_loadingMore = false;
    std::optional<QString> m_failure;
    bool m_stale = false;
    QString m_requestKey;
    QString m_answeredKey; // the view of the meetings held
    bool m_answered = false;
    int m_skipped = 0;
    std::optional<qint64> m_selectedId;
    int m_page = 1;
    int m_requestSeq = 0;
    int m_meetingsRevision = 0;
    QTimer *m_searchDebounce = nullptr;
};
