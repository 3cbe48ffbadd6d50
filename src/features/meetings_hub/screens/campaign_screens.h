/*
 * Declares the widgets and state holders for browsing campaigns and for looking at one of them. A
 * CrmDeskCampaignsLoader keeps the campaigns, their party counts, the loading flag and the error,
 * and has one signal, changed(), for its listeners. The panel is handed such a loader and passes
 * the user's choices back through callbacks, while the desk view keeps the chosen campaign, the
 * chosen party and the filters as its own state. The detail screen stands apart from the desk: it
 * starts from a campaign id and holds a meetings controller of its own page.
 */
#pragma once

// The Campaign Desk (campaign panel, party list of the chosen campaign, profile beside it) and
// the page of one campaign with its meetings.

#include "features/meetings/models/meeting_campaign.h"
#include "features/meetings/models/meeting_party.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}

// These types appear below only behind pointers or in a shared_ptr, so a declaration is enough
// here. A source file that calls into one of them has to include its real header.
class CrmEmployeeFilter;
class CrmMeetingsListController;
class CrmPartyListLoader;
class CrmProductFilter;
class LiveState;
class LoadedStateView;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// Campaigns of one status with the number of parties in each.
class CrmDeskCampaignsLoader : public QObject
{
    Q_OBJECT
public:
    explicit CrmDeskCampaignsLoader(QObject *parent = nullptr);
    // The status, employee and products are plain public fields: assigning one runs no code, so
    // the assignment alone neither fetches nor emits changed().
    QString status = QStringLiteral("ACTIVE");
    std::optional<qint64> employee;
    QStringList products;
    // This and counts() return references into the loader, not snapshots. Copy what must stay the
    // same across a co_await, since a reload may replace the contents meanwhile.
    const QList<CrmCampaign> &campaigns() const { return m_campaigns; }
    const CrmCampaignPartyCounts &counts() const { return m_counts; }
    bool loading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    // Campaigns of the last answer that could not be read.
    int skipped() const { return m_skipped; }
    // The status, person and products asked for: another key is another list.
    QString viewKey() const;
    QCoro::Task<> reload();
    void setStatus(const QString &status);
    // Only raises a flag. It frees nothing, so the object still has to be deleted by its QObject
    // parent or its owner.
    void dispose() { m_disposed = true; }
    // The campaigns by priority group, HIGH, MEDIUM then LOW; anything else counts as MEDIUM.
    static QList<QPair<QString, QList<CrmCampaign>>> grouped(const QList<CrmCampaign> &campaigns);
    static QString emptyText(const QString &status);

signals:
    void changed();

private:
    QList<CrmCampaign> m_campaigns;
    CrmCampaignPartyCounts m_counts;
    // Starts as true, so a loader that has not been asked for anything yet reads as loading and
    // not as an empty list.
    bool m_loading = true;
    std::optional<QString> m_error;
    int m_skipped = 0;
    int m_seq = 0;
    bool m_disposed = false;
};

class CrmCampaignPanel : public QWidget
{
    Q_OBJECT
public:
    // An empty chosen means that no campaign is picked, and onPick can report that same state.
    // onHide defaults to an empty function, and calling an empty std::function throws, so it must
    // be tested before use.
    CrmCampaignPanel(CrmDeskCampaignsLoader *loader, std::optional<qint64> chosen,
                     std::function<void(std::optional<qint64>)> onPick, std::function<void()> onCreate,
                     std::function<void()> onHide = {}, QWidget *parent = nullptr);
    void setChosen(std::optional<qint64> chosen);
    // Tile labels and counts as shown, group titles included.
    QStringList lines() const;

private:
    void rebuild();
    CrmDeskCampaignsLoader *m_loader;
    std::optional<qint64> m_chosen;
    std::function<void(std::optional<qint64>)> m_onPick;
    std::function<void()> m_onCreate;
    QPushButton *m_status = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QString m_loadKey;
    QVBoxLayout *m_rows = nullptr;
};

class CrmCampaignDeskView : public QWidget
{
    Q_OBJECT
public:
    using HubRefresh = std::function<QCoro::Task<>()>;
    explicit CrmCampaignDeskView(HubRefresh hubRefresh, QWidget *parent = nullptr);
    ~CrmCampaignDeskView() override;

    QCoro::Task<> createCampaign();
    QCoro::Task<> reloadAll();

    CrmDeskCampaignsLoader *campaignsLoader() const { return m_campaigns; }
    CrmPartyListLoader *partyLoader() const { return m_parties; }
    std::optional<qint64> chosenCampaign() const { return m_chosenCampaign; }
    // Returns a copy, or nothing, so callers must handle the empty case and cannot change the
    // desk's data through the result.
    std::optional<CrmCampaign> campaign() const;
    void pick(std::optional<qint64> id);
    void open(bool inlinePane, const QString &type, qint64 id, const QString &name);
    // The campaign and status are taken by value because this is a coroutine: the copies live in
    // its frame, whereas a reference could dangle once the caller's object is gone after a
    // suspension.
    QCoro::Task<> setStatus(CrmCampaign campaign, QString status);
    void setEmployee(std::optional<qint64> id);
    void setProducts(const QStringList &codes);
    // Narrow: the campaign choice in its sheet.
    QCoro::Task<> pickFromSheet();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void rebuildSummary();
    QCoro::Task<> changed();
    QCoro::Task<> loadEmployees();
    QCoro::Task<> edit(CrmCampaign campaign);
    QCoro::Task<> remove(CrmCampaign campaign);
    QCoro::Task<> openMeetings(CrmCampaign campaign);
    void onCampaignsLoaded();

    HubRefresh m_hubRefresh;
    LiveState *m_live = nullptr;
    send::SendGuard *m_status = nullptr; // status changes
    CrmDeskCampaignsLoader *m_campaigns = nullptr;
    CrmPartyListLoader *m_parties = nullptr;
    QList<CrmMeetingEmployee> m_employees;
    bool m_wholeOrg = false;
    bool m_canFilter = false;
    QString m_employeesFailure; // the options' last load failed: shown with Retry
    std::optional<qint64> m_employee;
    QStringList m_products;
    std::optional<qint64> m_chosenCampaign;
    struct Party
    {
        qint64 id = 0;
        QString name;
        QString type;
    };
    // One optional for the whole party keeps id, name and type set and cleared together, so there
    // is no half-chosen state.
    std::optional<Party> m_chosenParty;
    bool m_railCollapsed = false;
    bool m_wideBuilt = false;
    bool m_built = false;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_panelHolder = nullptr;
    CrmCampaignPanel *m_panel = nullptr;
    QWidget *m_listPane = nullptr;
    QVBoxLayout *m_summaryHolder = nullptr;
    QWidget *m_pickerField = nullptr;
    CrmEmployeeFilter *m_employeeFilter = nullptr;
    CrmProductFilter *m_productFilter = nullptr;
    QWidget *m_right = nullptr;
    QVBoxLayout *m_rightLayout = nullptr;
    QString m_shownPartyKey;
};

class CrmCampaignDetailScreen : public QWidget
{
    Q_OBJECT
public:
    // The campaign may be left out, so the page can be opened with just an id. Until one is known
    // campaign() is empty, and code using it has to allow for that.
    explicit CrmCampaignDetailScreen(qint64 campaignId, std::optional<CrmCampaign> campaign = {},
                                     QWidget *parent = nullptr);
    ~CrmCampaignDetailScreen() override;
    std::optional<CrmCampaign> campaign() const { return m_campaign; }
    // A borrowed pointer: the shared_ptr member keeps the ownership, so do not delete the result
    // or keep it beyond the controller's life.
    CrmMeetingsListController *meetings() const { return m_meetings.get(); }
    // The tag the meetings controller is registered under: "campaign-" and the id.
    QString tag() const { return m_tag; }
    static QString summaryText(const CrmCampaign &c);
    static QString progressText(const CrmCampaign &c);
    // 0..1
    static double progressFraction(const CrmCampaign &c);
    QCoro::Task<> reloadCampaign();
    QCoro::Task<> refreshEverything();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QCoro::Task<> setStatus(QString status);
    QCoro::Task<> edit();
    QCoro::Task<> remove();
    QCoro::Task<> schedule();
    QCoro::Task<> addMeetings();

    qint64 m_id = 0;
    QString m_tag;
    std::optional<CrmCampaign> m_campaign;
    std::shared_ptr<CrmMeetingsListController> m_meetings;
    LiveState *m_live = nullptr;
    send::SendGuard *m_status = nullptr; // status changes
    QVBoxLayout *m_barLayout = nullptr;
    QVBoxLayout *m_layout = nullptr;
    LoadedStateView *m_state = nullptr;
    bool m_lastWide = false;
    std::optional<qint64> m_shownMeeting;
};
