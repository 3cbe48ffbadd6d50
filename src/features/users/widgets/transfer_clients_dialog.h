#pragma once

// Hands the clients and associates a user looks after over to other active CRM users, role by
// role (RM, Service Manager, ...); a role left blank stays with the user. Completes with the
// server's answer to the hand-over, or nothing when closed without one.

#include "features/users/services/user_management_service.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

// "3 clients · 1 associate"; a part only when its count is above zero; empty for none.
QString transferCountText(qint64 clients, qint64 associates);

class TransferClientsDialog : public QDialog
{
    Q_OBJECT
public:
    TransferClientsDialog(const UserManagementService &service, qint64 userId,
                          const QString &displayName, std::optional<QJsonObject> preview,
                          const QString &intro, QWidget *parent = nullptr);

    // Shows the dialog over context's window (a click beside it does not close it).
    static QCoro::Task<std::optional<QJsonObject>>
    ask(QWidget *context, const UserManagementService &service, qint64 userId, QString displayName,
        std::optional<QJsonObject> preview = std::nullopt, QString intro = {});

    std::optional<QJsonObject> result() const { return m_result; }
    QHash<QString, qint64> assignments() const { return m_assignments; }
    std::optional<qint64> everyone() const { return m_everyone; }

    // Choosing for one role (none: stays) and for every role at once.
    void pickRole(const QString &field, std::optional<qint64> person);
    void pickEveryone(std::optional<qint64> person);

private:
    QCoro::Task<> load();
    // Takes a preview in: its roles and candidates kept where readable, the rest counted.
    void takePreview(int load, const QJsonObject &preview);
    QCoro::Task<> submit();
    static QCoro::Task<send::Outcome> sendTransfer(UserManagementService service,
                                                   QHash<QString, qint64> assignments,
                                                   qint64 userId, QString key);
    // After a time-out: the roles handed over no longer hold anything with this user.
    QCoro::Task<send::CheckResult> checkMoved(QHash<QString, qint64> assignments);
    bool hasWork() const;
    void render();
    QWidget *roleCard(const QJsonObject &role);
    QWidget *personPicker(const QString &objectName, const QString &placeholder,
                          const QString &label, std::optional<qint64> value,
                          std::function<void(std::optional<qint64>)> onPick);

    UserManagementService m_service;
    qint64 m_userId = 0;
    QString m_name;
    QString m_intro;
    std::optional<QJsonObject> m_preview;
    std::optional<QString> m_error;
    send::SendGuard *m_send = nullptr;
    QHash<QString, qint64> m_assignments;
    std::optional<qint64> m_everyone;
    std::optional<QJsonObject> m_result;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    LoadedStateView *m_state = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_transfer = nullptr;
};
