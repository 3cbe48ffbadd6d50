#pragma once

// "Auto assign leads": which leads, who gets them and how to split, a live preview, one
// request, then what the server did.

#include "features/campaigns/models/auto_assign_split.h"
#include "features/leads/models/campaign.h"

#include <QDialog>
#include <QHash>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Spinner;
class QVBoxLayout;

struct AutoAssignInputs
{
    Campaign campaign;
    CampaignPeople people;
    QList<Lead> waitingLeads;  // oldest first
    QList<Lead> assignedLeads; // oldest first
    QHash<qint64, int> heldCounts;
    QString startSource; // "waiting" or "assigned"
    QString scopeNote;   // empty: none
};

namespace send {
class SendGuard;
}

// Done: the server answered; Unknown: the request timed out, so it may have been done.
enum class AutoAssignEnd { Cancelled, Done, Unknown };

class AutoAssignDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AutoAssignDialog(AutoAssignInputs inputs, QWidget *parent = nullptr);

    // The request's time limit (tests shorten it).
    static void setTimeLimit(std::chrono::milliseconds limit);

    AutoAssignSplit &split() { return m_split; }
    // Yes when the dialog ends after a request whose outcome is done or unknown.
    bool outcome() const { return m_result.has_value() || m_unknown; }
    AutoAssignEnd end() const
    {
        return m_result ? AutoAssignEnd::Done
                        : (m_unknown ? AutoAssignEnd::Unknown : AutoAssignEnd::Cancelled);
    }
    void reject() override;
    bool isBusy() const { return m_busy; }

    void setSource(const QString &key);
    void setMode(AutoAssignSplit::Mode mode);
    void toggle(const CampaignPerson &person);
    QCoro::Task<> submit();
    void rebuild();
    void rebuildSoon();

private:
    QWidget *sourceStep();
    QWidget *peopleStep();
    QWidget *splitStep();
    QWidget *resultView();
    void finish();
    // The dialog's size for its layout: 1060 wide in a window of 900 or more, else the window.
    void fitToWindow();

    AutoAssignInputs m_in;
    AutoAssignSplit m_split;
    bool m_busy = false;
    bool m_wide = false; // steps 2 and 3 side by side
    QString m_error;
    std::optional<AutoAssignResult> m_result;
    bool m_unknown = false;
    QString m_query;
    QString m_levelFilter; // empty: every level

    QVBoxLayout *m_body = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_assign = nullptr;
    QPushButton *m_cancel = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_statusIcon = nullptr;
    Spinner *m_spinner = nullptr;
    send::SendGuard *m_send = nullptr;
};

// Opens the dialog; the caller reloads unless it was cancelled.
QCoro::Task<AutoAssignEnd> showAutoAssignDialog(QWidget *context, AutoAssignInputs inputs);
