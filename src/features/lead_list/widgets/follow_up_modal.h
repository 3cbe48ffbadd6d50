#pragma once

// The sheet in which one follow-up is written for one lead: a note, the day and an optional
// time, with the lead's earlier follow-ups listed under the form. It closes with true after a
// save; any other way of closing gives no value. Its days are India calendar days whatever
// the machine's zone: the earliest day offered is today in India, and a suggested `due` is read
// in India time.
//
//     const bool saved = co_await follow_up_modal::openFollowUpModal(this, lead, due, list);

#include "features/leads/models/lead.h"
#include "features/leads/widgets/lead_sheet.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadListState;
class LeadSheetHistory;
class LeadSheetPickerField;
class LiveState;
class LoadedStateView;
class QJsonObject;
class QPlainTextEdit;

namespace send {
class SendGuard;
}

class FollowUpModal : public LeadSheet
{
    Q_OBJECT
public:
    explicit FollowUpModal(const Lead &lead, std::optional<QDateTime> due = std::nullopt,
                           QWidget *parent = nullptr);

    std::optional<QDate> selectedDate() const { return m_date; }
    std::optional<QTime> selectedTime() const { return m_time; }
    bool isSaving() const;
    bool isLoadingPast() const { return m_loadingPast; }
    QString errorText() const { return m_error; }

    // Sends the follow-up; closes the sheet with true once the server took it.
    QCoro::Task<> save();
    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime();

    // The texts of one earlier follow-up's tile.
    struct PastTile
    {
        QString title;    // "Thu, 20 Mar 2025 · 11:00 AM", or "—" without a readable day
        QString subtitle; // "by <username>", empty without a creator object
        QString note;
    };
    static PastTile pastTile(const QJsonObject &followUp);

    // "Thu, 20 Mar 2025" and "11:00 AM".
    static QString dayText(const QDate &date);
    static QString timeText(const QTime &time);

private:
    QCoro::Task<> loadPast();
    void setErrorText(const QString &error);
    void setDate(const QDate &date);
    void setTime(const QTime &time);

    Lead m_lead;
    std::optional<QDate> m_date;
    std::optional<QTime> m_time;
    send::SendGuard *m_send = nullptr;
    bool m_loadingPast = true;
    QString m_error;
    QList<QJsonObject> m_past;
    QPlainTextEdit *m_note = nullptr;
    LeadSheetPickerField *m_dateField = nullptr;
    LeadSheetPickerField *m_timeField = nullptr;
    LeadSheetHistory *m_history = nullptr;
    LoadedStateView *m_pastState = nullptr;
    LiveState *m_live = nullptr;
};

namespace follow_up_modal {

// The lead list's follow-up action: shows the modal for lead over context with due
// suggested; after a save reloads the list (when given and still there) and waits for it.
// Whether a follow-up was saved.
QCoro::Task<bool> openFollowUpModal(QWidget *context, Lead lead, std::optional<QDateTime> due,
                                    LeadListState *list);

} // namespace follow_up_modal
