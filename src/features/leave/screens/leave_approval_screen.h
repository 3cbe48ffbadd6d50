#pragma once

// "Leave Approvals": every leave request and short leave waiting on the approver, oldest
// first, approved or rejected one by one. Approvers who may pay (super users and holders of
// "hrms_leave_approve") also approve overflow days as paid or choose how many days of a split
// request are paid; super users get the unpaid emergency days that can still be paid for.

#include "core/send/send_guard.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QVBoxLayout;
class WorkforceScaffold;
class QToolButton;

class LeaveApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LeaveApprovalScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    bool isSuperUser() const { return m_superUser; }
    bool mayPay() const { return m_mayPay; }
    const QList<QJsonObject> &queue() const { return m_queue; }
    const QList<QJsonObject> &unpaid() const { return m_unpaid; }
    std::optional<QString> error() const;
    LoadedStateView *state() const { return m_state; }
    int selectedTab() const { return m_tab; }
    void selectTab(int tab);
    // Cards per row at the list's width.
    int columns() const;

    QCoro::Task<> load();
    QCoro::Task<> decide(QJsonObject entry, bool approve, bool pay = false,
                         std::optional<double> paidDays = std::nullopt);
    QCoro::Task<> approveAsPaid(QJsonObject entry);
    QCoro::Task<> choosePaidDays(QJsonObject entry);
    QCoro::Task<> makePaid(QJsonObject entry);
    QCoro::Task<> rejectUnpaid(QJsonObject entry);

signals:
    void loadFinished();
    void actionFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> start();
    // Runs one request for entry unless one is already on its way for it.
    // Sends one change of the entry keyed key through its own guard; shows success(answer)
    // and reloads after it.
    QCoro::Task<> act(qint64 key, QJsonObject body, send::SendStep step, send::CheckStep check,
                      std::function<QString(const QJsonObject &)> success);
    bool isSending(qint64 key) const;
    void render();
    QWidget *queueCard(const QJsonObject &entry);
    QWidget *unpaidCard(const QJsonObject &entry);
    QWidget *queueList();
    QWidget *unpaidList();

    LiveState *m_live = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QToolButton *m_reload = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    LoadedStateView *m_state = nullptr; // the queue's load
    QWidget *m_rows = nullptr;
    QWidget *m_empty = nullptr;
    LoadedStateView *m_unpaidState = nullptr; // the unpaid emergencies' load
    QWidget *m_unpaidRows = nullptr;
    QWidget *m_unpaidEmpty = nullptr;
    bool m_superUser = false;
    bool m_mayPay = false;
    int m_tab = 0;
    QList<QJsonObject> m_queue;
    QList<QJsonObject> m_unpaid;
    QHash<qint64, send::SendGuard *> m_guards; // one per entry
    int m_renderedColumns = 0;
};
