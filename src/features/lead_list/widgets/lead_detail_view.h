#pragma once

// The detail pane of the open lead on the "My Leads" screen: the record header on top, then
// either the lead edit form or a scrolling column of the overview and the activity timeline,
// the number-check bar while the lead's number waits for a check, and the action bar.
//
// The list screen keeps one pane and refills it for another lead while nothing of the shown one
// is still running (canShowAnother()); a new copy of the same lead goes through setLead too.
// Everything the pane changes reaches the list through the patch and reload actions.

#include "features/lead_meetings/models/meetings_dashboard_model.h"
#include "features/lead_list/widgets/lead_edit_form.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_timeline_entry.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class ContactOutcomeLogger;
class LeadDetailActions;
class LeadDetailHeader;
class LeadFactEdits;
class LeadOverview;
class LeadStatusMover;
class LeadTimelineView;
class LiveState;
class NumberCheckBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class StatusLogging;

class LeadDetailView : public QWidget
{
    Q_OBJECT
public:
    // What the list hands over. Actions given a lead act on the pane's lead as it is now.
    struct Inputs
    {
        QString role;        // the user's LMS role
        bool isLost = false; // the lead's status is LOST
        std::function<void()> onClose; // the narrow layout's back; empty on wide screens
        std::function<void(const Lead &)> onCall;
        std::function<void(const Lead &)> onWhatsApp;
        std::function<void(const Lead &)> onEmail;
        std::function<void(const Lead &)> onPickLabel;
        // The follow-up sheet with a suggested due time (or none); true when one was saved.
        std::function<QCoro::Task<bool>(Lead lead, std::optional<QDateTime> due)> onFollowUp;
        std::function<void(const Lead &)> onPatch;
        std::function<void()> onReload;
        // Offered for lost leads only.
        std::function<QCoro::Task<>(Lead lead)> onRestore;
    };

    LeadDetailView(const Lead &lead, Inputs inputs, QWidget *parent = nullptr);
    ~LeadDetailView() override;

    // A pane built part by part (buildNextPart(), one part a call, so that each call is short)
    // for the lead showLead() puts in later; it reads nothing until then.
    static LeadDetailView *blank(Inputs inputs, QWidget *parent = nullptr);
    // Builds the next part; true once every part is built.
    bool buildNextPart();
    void finishBuilding();
    bool isBuilt() const { return m_builtParts >= kParts; }
    // The user's role, for a blank pane built before it was known.
    void setRole(const QString &role) { m_inputs.role = role; }

    // A new copy of the pane's lead (or, rarely, another lead: the pane then starts afresh).
    void setLead(const Lead &lead, bool isLost);
    // Shows lead (a new one, or the same again) as a new pane would: edit form closed, picks
    // cleared, timeline loaded again, scrolled to the top. A shown pane fills in steps (a frame
    // apart); a hidden one at once, unless inSteps (it is then shown once filled()).
    void showLead(const Lead &lead, bool isLost, bool inSteps = false);
    const Lead &lead() const { return m_lead; }
    // Another lead's facts and timeline are still being filled in (a turn of the event loop
    // each after showLead()).
    bool isFilling() const { return m_filling; }
    // Nothing of the shown lead is still running (a status log, a contact outcome, a number
    // check answer): showLead can show another lead, lost or not, exactly as a new pane would.
    bool canShowAnother() const;

    bool isEditing() const { return m_editing; }
    // Shows the edit form, opened on a section (none: the top).
    void openEditForm(std::optional<LeadEditForm::Section> section);
    void closeEditForm();

    bool isTimelineLoading() const { return m_timelineLoading; }
    const QList<LeadTimelineEntry> &timeline() const { return m_timeline; }
    // Loads the timeline and the lead's meetings; the newest run wins, a failure is silent.
    QCoro::Task<> loadTimeline();
    // After something the server records: the timeline and the list again.
    void refreshAfterActivity();

    LeadDetailHeader *header() const { return m_header; }
    LeadDetailActions *actionBar() const { return m_actions; }
    LeadOverview *overview() const { return m_overview; }
    LeadTimelineView *timelineView() const { return m_timelineView; }
    NumberCheckBar *numberCheckBar() const { return m_numberCheck; }
    StatusLogging *statusLogging() const { return m_logging; }

signals:
    // Another lead's facts and timeline are all in (isFilling() turned false).
    void filled();

private:
    LeadDetailView(Inputs inputs, QWidget *parent);
    void buildHeader();
    void buildOverview();
    void buildTimeline();
    void buildActions();
    void syncLead();
    void fill(const Lead &lead, bool isLost, bool afresh, bool inSteps = false);
    // The overview's step of a fill begun as run, then the timeline's.
    void fillOverview(int run, bool begin);
    void syncNumberCheck();
    void showEditForm(std::optional<LeadEditForm::Section> section);
    void patch(const Lead &lead);
    bool isLive() const;

    static constexpr int kParts = 4;
    int m_builtParts = 0;
    int m_fillRun = 0;
    bool m_filling = false;
    Lead m_lead;
    Inputs m_inputs;
    LiveState *m_live = nullptr;
    bool m_editing = false;
    bool m_timelineLoading = true;
    int m_timelineRun = 0;
    QList<LeadTimelineEntry> m_timeline;
    qint64 m_timelineOf = 0; // the lead whose timeline m_timeline is (0: none yet)
    QList<DashboardMeeting> m_meetings;

    StatusLogging *m_logging = nullptr;
    LeadStatusMover *m_mover = nullptr;
    ContactOutcomeLogger *m_outcomes = nullptr;
    LeadFactEdits *m_edits = nullptr;

    QVBoxLayout *m_layout = nullptr;
    LeadDetailHeader *m_header = nullptr;
    QStackedWidget *m_modes = nullptr;
    QWidget *m_normal = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    LeadOverview *m_overview = nullptr;
    LeadTimelineView *m_timelineView = nullptr;
    LoadedStateView *m_timelineState = nullptr;
    QVBoxLayout *m_normalLayout = nullptr;
    NumberCheckBar *m_numberCheck = nullptr;
    LeadDetailActions *m_actions = nullptr;
    LeadEditForm *m_editForm = nullptr;
};
