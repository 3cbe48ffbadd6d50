#pragma once

// Schedules a meeting with a lead or edits a scheduled one, in a lead sheet, with the lead's
// other meetings listed under the fields. The chosen time is India time; it is sent as UTC.
// Closes with true once the server accepted the meeting. As the navigator's dialog route
// (routeMode) it closes its route instead of a sheet.

#include "features/lead_meetings/models/meeting.h"
#include "features/leads/widgets/lead_sheet.h"

#include <QDateTime>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class QLineEdit;
class QPlainTextEdit;
namespace send {
class SendGuard;
}

class MeetingFormModal : public LeadSheet
{
    Q_OBJECT
public:
    MeetingFormModal(qint64 leadId, std::optional<Meeting> meeting = std::nullopt,
                     QString leadName = {}, bool routeMode = false, QWidget *parent = nullptr);

    // Opens the form in a lead sheet over context; true when a meeting was saved.
    static QCoro::Task<bool> open(QWidget *context, qint64 leadId,
                                  std::optional<Meeting> meeting = std::nullopt,
                                  QString leadName = {});

    QString meetingType() const { return m_type; }
    std::optional<QDateTime> chosen() const { return m_chosen; }
    void setChosen(const QDateTime &moment);
    QString error() const { return m_error; }
    bool isLoadingPast() const { return m_loadingPast; }
    const QList<Meeting> &pastMeetings() const { return m_past; }

    // The first day the date picker offers and the day it opens on.
    static QDate pickerFirstDay();
    static QDate pickerInitialDay(const std::optional<QDateTime> &chosen);
    // The badge colours of a past meeting's status: text, fill.
    static QPair<QColor, QColor> statusColors(const QString &status);

    QCoro::Task<> saveMeeting();
    QCoro::Task<> pickDateTime();

private:
    void setType(const QString &type);
    void clearError();
    void showError(const QString &error);
    void close(const QVariant &result);
    void refreshWhen();
    QCoro::Task<> loadPastMeetings();
    QWidget *pastTile(const Meeting &meeting) const;

    qint64 m_leadId;
    std::optional<Meeting> m_meeting;
    bool m_routeMode;
    LiveState *m_live = nullptr;
    LeaveGuard *m_leaveGuard = nullptr;
    send::SendGuard *m_send = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_link = nullptr;
    QLineEdit *m_location = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    LeadSheetChoice *m_typeChoice = nullptr;
    LeadSheetLabel *m_linkCaption = nullptr;
    LeadSheetLabel *m_locationCaption = nullptr;
    LeadSheetPickerField *m_when = nullptr;
    LeadSheetHistory *m_history = nullptr;
    class LoadedStateView *m_pastState = nullptr; // the past meetings' load, failed with Retry
    QString m_type = QStringLiteral("ONLINE");
    std::optional<QDateTime> m_chosen;
    bool m_busy = false;
    QString m_error;
    bool m_loadingPast = true;
    QList<Meeting> m_past;
};
