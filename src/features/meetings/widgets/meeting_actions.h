#pragma once

// What can be done to one meeting from its detail or a list row: start, complete and cancel
// (each with its dialogs and location capture), opening and copying its link. Each operation
// shows its outcome and answers whether the meeting changed on the server; callers guard
// against running two at once.

#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/models/meeting_records.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

class CrmMeetingActions
{
public:
    CrmMeetingActions() = delete;

    static QCoro::Task<bool> start(QWidget *context, CrmMeeting meeting);
    static QCoro::Task<bool> complete(QWidget *context, CrmMeeting meeting);
    static QCoro::Task<bool> cancel(QWidget *context, CrmMeeting meeting);
    // Blank does nothing; "https://" goes in front of a link without a scheme.
    static void openLink(QWidget *context, const QString &link);
    // Puts text on the clipboard and shows "Link copied".
    static void copy(QWidget *context, const QString &text);

    // The follow-up draft offered after a completion whose notes the AI summed up.
    static CrmAiDraft followUpDraft(const CrmMeeting &meeting, const CrmAiSummary &summary);

    // Run after a follow-up is logged from a completion (party type, party id): the hub and the
    // party timelines refresh with it while they exist.
    using PartyRefresher = std::function<QCoro::Task<>(QString, qint64)>;
    static void setPartyRefresher(PartyRefresher refresher);

private:
    static void openFollowUp(QWidget *context, CrmMeeting meeting, CrmAiSummary summary);
};
