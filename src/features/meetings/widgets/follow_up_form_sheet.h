#pragma once

// The "Log follow-up" sheet: how a client or associate was contacted, what was discussed and,
// optionally, when to follow up next.

#include "features/meetings/models/meeting_ai.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class QPlainTextEdit;
class QPushButton;
class QWidget;
namespace send {
class SendGuard;
}

using FollowUpSavedCallback = std::function<QCoro::Task<>()>;

class CrmFollowUpFormSheet : public QWidget
{
    Q_OBJECT
public:
    CrmFollowUpFormSheet(QString partyType, qint64 partyId, QString partyName,
                         FollowUpSavedCallback onSaved, std::optional<CrmAiDraft> draft = {},
                         QWidget *parent = nullptr);

    QString channel() const { return m_channel; }
    void setChannel(const QString &channel);
    std::optional<QDate> nextDate() const { return m_next; }
    void setNextDate(std::optional<QDate> date);
    QString note() const;

    QCoro::Task<> save();

private:
    QCoro::Task<> pickDate();
    void refreshChannels();
    void refreshNextDate();

    QString m_partyType;
    qint64 m_partyId = 0;
    FollowUpSavedCallback m_onSaved;
    LiveState *m_live = nullptr;
    QString m_channel = QStringLiteral("CALL");
    std::optional<QDate> m_next;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QWidget *m_channels = nullptr;
    QWidget *m_dates = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
};

namespace meeting_forms {

// Opens the "Log follow-up" sheet over context; true when a follow-up was logged.
QCoro::Task<bool> logFollowUp(QWidget *context, QString partyType, qint64 partyId,
                              QString partyName, FollowUpSavedCallback onSaved,
                              std::optional<CrmAiDraft> draft = {});

} // namespace meeting_forms
