#pragma once

// The thin bar under the chat's header: the chat's status, its agent and its labels, each a
// chip that users whom the server allows (the thread's can_status, can_assign and can_label)
// change from here. A change the server accepts shows at once and is announced with
// teamChanged; a refused one shows the server's message in red and keeps the old values.
// The chat pane places the bar while hasTeamTools() holds and its first load is done.

#include "features/whatsapp/models/wa_conversation.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class QHBoxLayout;
struct WaChatChange;
struct WaThread;

namespace send {
class SendGuard;
}

class WaAssignmentBar : public QWidget
{
    Q_OBJECT
public:
    explicit WaAssignmentBar(QString phone, QWidget *parent = nullptr);

    // Takes the chat's team record, the labels on offer and the rights of a full thread answer.
    void setThread(const WaThread &thread);
    const WaTeamMeta &team() const { return m_team; }

    // Whether the bar has anything to show or offer for this thread.
    static bool hasTeamTools(const WaThread &thread);
    // "Open", "Pending", "Resolved", else the code itself; green, orange, blue, else grey.
    static QString statusLabel(const QString &code);
    static QColor statusColor(const QString &code);

    // The chip actions: the agent sheet, the labels sheet and a status from the status menu.
    QCoro::Task<> assign();
    QCoro::Task<> editLabels();
    QCoro::Task<> changeStatus(QString code);

signals:
    void teamChanged(const WaTeamMeta &team);

private:
    QCoro::Task<> change(WaChatChange change);
    void rebuild();

    QString m_phone;
    WaTeamMeta m_team;
    QList<WaLabel> m_labels;
    bool m_canLabel = false;
    bool m_canAssign = false;
    bool m_canStatus = false;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr; // every change of the chat's team details
    QWidget *m_row = nullptr;
    QHBoxLayout *m_chips = nullptr;
};
