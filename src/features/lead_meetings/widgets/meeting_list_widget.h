#pragma once

// All meetings of one lead as cards, with what happened to each and the actions that fit its
// state (START, EDIT, CANCEL for a scheduled meeting; COMPLETE, CANCEL for one in progress),
// offered only with the "meetings" edit right. No frame of its own.

#include "features/lead_meetings/models/meeting.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class MeetingListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MeetingListWidget(qint64 leadId, QWidget *parent = nullptr);

    void setLeadId(qint64 leadId);
    qint64 leadId() const { return m_leadId; }
    bool canEdit() const { return m_canEdit; }
    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    const QList<Meeting> &meetings() const { return m_meetings; }

    QCoro::Task<> reload();

    // "Meeting can start only on scheduled date" unless today in India is the meeting's day.
    static bool startsToday(const Meeting &meeting);
    // The lines under a card's title, in order.
    static QStringList cardLines(const Meeting &meeting);

signals:
    void reloaded();

private:
    void rebuild();
    QWidget *card(const Meeting &meeting);
    QCoro::Task<> start(Meeting meeting);
    QCoro::Task<> edit(Meeting meeting);
    QCoro::Task<> complete(Meeting meeting);
    QCoro::Task<> cancel(Meeting meeting);
    QCoro::Task<> askRight();

    qint64 m_leadId;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_column = nullptr;
    bool m_canEdit = false;
    QList<Meeting> m_meetings;
};
