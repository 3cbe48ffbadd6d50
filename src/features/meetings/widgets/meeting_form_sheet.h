#pragma once

// The "Schedule meeting" sheet: title, online link or venue, date and time, campaign, agenda,
// staff attending and outside attendees of a new meeting with one client or associate.

#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/models/meeting_campaign.h"
#include "features/meetings/models/meeting_records.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LeaveGuard;
class LiveState;
class MtgPickerField;
class MtgToggle;
class QComboBox;
class Spinner;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace send {
class SendGuard;
}

// Awaited after a successful save, before the sheet closes (the opener reloads with it).
using MeetingSavedCallback = std::function<QCoro::Task<>()>;

class CrmMeetingFormSheet : public QWidget
{
    Q_OBJECT
public:
    CrmMeetingFormSheet(QString partyType, qint64 partyId, QString partyName,
                        MeetingSavedCallback onSaved, std::optional<qint64> campaignId = {},
                        std::optional<CrmAiDraft> draft = {}, QWidget *parent = nullptr);
    ~CrmMeetingFormSheet() override;

    // The chosen day and, when timeChosen, time of day (what the pickers set).
    void setWhen(const QDate &day, std::optional<QTime> time);
    std::optional<QDateTime> scheduled() const { return m_scheduled; }
    bool timeChosen() const { return m_timeChosen; }
    QList<CrmMeetingAttendee> attendees() const { return m_attendees; }
    void setAttendees(const QList<CrmMeetingAttendee> &attendees);
    // The campaign sent on save: the chosen one only while it is among the loaded campaigns.
    std::optional<qint64> campaignToSend() const;

    QCoro::Task<> save();

private:
    QCoro::Task<> loadCampaigns();
    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime();
    QCoro::Task<> pickAttendees();
    void setMeetingType(const QString &type);
    void refreshWhen();
    void refreshCampaigns();
    void refreshAttendees();
    void setSaving(bool saving);
    void closeSheet(const QVariant &result);

    QString m_partyType;
    qint64 m_partyId = 0;
    QString m_partyName;
    MeetingSavedCallback m_onSaved;
    LiveState *m_live = nullptr;

    QLineEdit *m_title = nullptr;
    QLineEdit *m_link = nullptr;
    QLineEdit *m_location = nullptr;
    QPlainTextEdit *m_agenda = nullptr;
    QLineEdit *m_external = nullptr;
    MtgToggle *m_typeToggle = nullptr;
    MtgPickerField *m_date = nullptr;
    MtgPickerField *m_time = nullptr;
    QComboBox *m_campaign = nullptr;
    ErrorRetryBlock *m_campaignFailure = nullptr;
    Spinner *m_campaignSpinner = nullptr;
    QWidget *m_attendeePanel = nullptr;
    QLabel *m_inviteNote = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;

    QString m_meetingType = QStringLiteral("ONLINE");
    std::optional<QDateTime> m_scheduled;
    bool m_timeChosen = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QList<CrmMeetingAttendee> m_attendees;
    QList<CrmCampaign> m_campaigns;
    bool m_campaignsLoaded = false;
    bool m_campaignsLoading = false;
    QString m_campaignsFailure; // why the campaigns could not be loaded
    std::optional<qint64> m_campaignId;
};

namespace meeting_forms {

// Opens the "Schedule meeting" sheet over context; true when a meeting was created.
QCoro::Task<bool> scheduleMeeting(QWidget *context, QString partyType, qint64 partyId,
                                  QString partyName, MeetingSavedCallback onSaved,
                                  std::optional<qint64> campaignId = {},
                                  std::optional<CrmAiDraft> draft = {});

} // namespace meeting_forms
