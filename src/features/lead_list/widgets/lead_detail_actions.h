#pragma once

// The action bar at the foot of the lead detail pane: LMS onboarding, follow-up, meeting, note
// and mark lost for a lead that is not lost; only "Restore lead" for a lost one. A lead whose
// edits are locked (onboarding or converted) keeps only "Add Note". Adding a note and marking
// lost are disabled while they run, so one press logs once.
//
// The bar runs the flows that open something (onboarding page, follow-up and meeting sheets,
// the note) and reports what the pane must do next through its signals. Its buttons are built
// once for the window's width and kept for every lead the pane shows: a lost lead hides the
// open lead's set and shows "Restore lead".

#include "features/leads/models/lead.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadActionButton;
class LeadSheet;
class LiveState;
namespace send {
class SendGuard;
}

namespace lead_detail_actions {

// The onboarding pages a won lead opens as full pages, registered by the onboarding area:
// argLeadId (whole number). They close with true after a successful submission.
inline const QString lmsOnboardingRoute = QStringLiteral("/lms/lead-onboarding");
inline const QString associateOnboardingRoute = QStringLiteral("/lms/lead-associate-onboarding");
inline const QString argLeadId = QStringLiteral("leadId");

// The onboarding page for the lead's client type.
QString onboardingRoute(const Lead &lead);

// The schedule-a-meeting form for a lead, a dialog route registered by the area that builds
// it: argLeadId (whole number) and argLeadName. It closes with true after a meeting was saved.
// Without the route the "Meeting" button is disabled with the reason, as is "LMS Onboarding"
// without its page.
inline const QString meetingFormRoute = QStringLiteral("/lms/lead-meeting-form");
inline const QString argLeadName = QStringLiteral("leadName");

// Buttons are 40 high in windows narrower than this, else 36.
inline constexpr int narrowWidth = 560;

} // namespace lead_detail_actions

class LeadDetailActions : public QWidget
{
    Q_OBJECT
public:
    // The pane's follow-up action: opens the follow-up sheet for the lead (with a suggested due
    // time or none) and answers whether a follow-up was saved.
    using FollowUpAction =
        std::function<QCoro::Task<bool>(Lead lead, std::optional<QDateTime> due)>;
    // The pane's restore action for a lost lead.
    using RestoreAction = std::function<QCoro::Task<>(Lead lead)>;

    // lost: the pane shows a lost lead. restore may be empty: "Restore lead" is then disabled.
    LeadDetailActions(const Lead &lead, bool lost, FollowUpAction followUp,
                      RestoreAction restore = {}, QWidget *parent = nullptr);

    // A new copy of the lead (or another lead) for the pane; running flows keep their state.
    void setLead(const Lead &lead, bool lost);
    const Lead &lead() const { return m_lead; }

    // While the pane logs a status (the Lost pick included) "Mark Lost" takes no press.
    void setStatusLogging(bool busy);
    bool isAddingNote() const { return m_addingNote; }
    bool isRestoring() const { return m_restoring; }

    // The flows behind the buttons.
    QCoro::Task<> openOnboarding();
    QCoro::Task<> openFollowUp();
    QCoro::Task<> openMeetingForm();
    QCoro::Task<> addNote();
    QCoro::Task<> restore();

signals:
    // Something the server records was done: reload the timeline and the list.
    void activityLogged();
    // Reload the timeline only.
    void timelineReloadRequested();
    // Open the sub-status strip in pick mode for the status ("LOST").
    void subStatusPickRequested(const QString &status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Builds both sets of buttons for the window's width; refill() shows the lead's set.
    void rebuild();
    void refill();
    void updateEnabled();
    LeadActionButton *addButton(const QString &name, QRgb color, const QString &icon,
                                const QString &label, bool primary, bool iconOnly,
                                const QString &tooltip, QWidget *row);
    bool isNarrow() const;
    // The room kept right of the buttons (for the chat button in wide windows).
    int rightRoom() const;

    Lead m_lead;
    bool m_lost = false;
    FollowUpAction m_followUp;
    RestoreAction m_restore;
    bool m_addingNote = false;
    bool m_restoring = false;
    bool m_statusLogging = false;
    bool m_narrow = false;
    QWidget *m_watchedWindow = nullptr;
    LiveState *m_live = nullptr;
    send::SendGuard *m_noteSend = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_openRow = nullptr; // the open lead's buttons
    QWidget *m_lostRow = nullptr; // "Restore lead"
    std::optional<bool> m_shownLost;
    int m_right = -1;
    QList<LeadActionButton *> m_buttons;
};
