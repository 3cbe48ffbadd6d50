#pragma once

// The history block of a party view: its upcoming and running meetings with their actions, and
// its timeline grouped by day with editable notes. Also the note sheet and the notice shown in
// place of work controls for a party of the user's team.

#include "features/meetings/models/meeting_records.h"
#include "core/utils/date_utils.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmPartyTimelineController;
class LeaveGuard;
class LiveState;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

// "Today", "Yesterday", else "MMM d, yyyy" of the local calendar date.
QString crmDateGroupLabel(const QDateTime &at, const QDate &today = date_utils::todayIst());
// Icon name and colour of a timeline entry's kind.
struct CrmEntryLook
{
    QString icon;
    QColor color;
};
CrmEntryLook crmEntryLook(const CrmTimelineEntry &entry);
// The trimmed description when it is a web address the map link may open, else "".
QString crmMapLink(const QString &description);

class CrmTeamPartyNotice : public QWidget
{
    Q_OBJECT
public:
    explicit CrmTeamPartyNotice(QWidget *parent = nullptr);
};

class CrmPartyActivity : public QWidget
{
    Q_OBJECT
public:
    explicit CrmPartyActivity(std::shared_ptr<CrmPartyTimelineController> controller,
                              QWidget *parent = nullptr);
    // Group labels in their order, as built.
    QStringList groupLabels() const { return m_groups; }

    QCoro::Task<> runMeetingAction(CrmMeeting meeting, QString action);
    QCoro::Task<> editNote(CrmTimelineEntry entry);
    QCoro::Task<> deleteNote(CrmTimelineEntry entry);
    void openMeeting(qint64 id, std::optional<CrmMeeting> meeting);

private:
    void rebuild();
    QWidget *meetingCard(const CrmMeeting &m);
    QWidget *entryTile(const CrmTimelineEntry &e, bool last);

    std::shared_ptr<CrmPartyTimelineController> m_controller;
    LiveState *m_live = nullptr;
    send::SendGuard *m_deleting = nullptr;
    QVBoxLayout *m_column = nullptr;
    QSet<qint64> m_expanded;
    QStringList m_groups;
    bool m_busy = false;
};

class CrmNoteFormSheet : public QWidget
{
    Q_OBJECT
public:
    using SavedFn = std::function<QCoro::Task<>()>;
    CrmNoteFormSheet(QString partyType, qint64 partyId, QString partyName, SavedFn onSaved,
                     std::optional<qint64> noteId = {}, QString initialText = {},
                     QWidget *parent = nullptr);
    QPlainTextEdit *noteField() const { return m_note; }
    QCoro::Task<> save();

private:
    QString m_partyType;
    qint64 m_partyId = 0;
    SavedFn m_onSaved;
    std::optional<qint64> m_noteId;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
};

namespace party_sheets {
// Opens the note sheet; true when saved.
QCoro::Task<bool> editNote(QWidget *context, QString partyType, qint64 partyId, QString partyName,
                           CrmNoteFormSheet::SavedFn onSaved, std::optional<qint64> noteId = {},
                           QString initialText = {});
} // namespace party_sheets
