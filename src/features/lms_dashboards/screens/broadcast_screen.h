#pragma once

// "Broadcast Message": a super user writes a company-wide announcement and sees the ones sent,
// each with its read count, and can pull one back.

#include "features/lms_dashboards/services/broadcast_service.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class LoadedStateView;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

class BroadcastScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BroadcastScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> sendBroadcast();
    QCoro::Task<> removeBroadcast(qint64 id);

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *messageField() const { return m_message; }
    QPushButton *sendButton() const { return m_send; }
    QString priority() const { return m_priority; }
    void setPriority(const QString &priority);
    const QList<Broadcast> &broadcasts() const { return m_list; }
    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }
    int skippedBroadcasts() const { return m_skipped; }
    // "12 Mar 2026, 4:05 PM  -  seen by 3 of 10".
    static QString statusLine(const Broadcast &b);

signals:
    void loaded();
    void sent();

private:
    void renderHistory();

    LiveState *m_live = nullptr;
    LeaveGuard *m_leave = nullptr;
    send::SendGuard *m_guard = nullptr;
    // Pull-backs: every tile's button is locked while one runs.
    send::SendGuard *m_removeGuard = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_titleCount = nullptr;
    QPushButton *m_send = nullptr;
    QList<QPushButton *> m_chips;
    QString m_priority = QStringLiteral("MEDIUM");
    bool m_loading = true;
    bool m_sending = false;
    QString m_error;
    QList<Broadcast> m_list;
    int m_skipped = 0; // broadcasts of the last answer that could not be read
    QVBoxLayout *m_history = nullptr;
    LoadedStateView *m_historyState = nullptr;
};
