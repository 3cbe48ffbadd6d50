#pragma once

// One account's login policy: may it log in at all, which portals from which kinds of device,
// the machines it is locked to and the message shown when a login is refused.
// "Save changes" sends the whole policy in one request; the dialog closes with the saved
// account and the server's warnings. A viewer who may not edit, or an account the server
// marks not editable, gets every control disabled and only "Close".

#include "features/employees/models/login_access.h"

#include <QDialog>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LiveState;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class LoginAccessDialog : public QDialog
{
    Q_OBJECT
public:
    LoginAccessDialog(const LoginAccessUser &account, const QStringList &portals,
                      const QList<QPair<QString, QString>> &devices, bool readOnly,
                      QWidget *parent = nullptr);

    // Shows the dialog over context (a click beside it does not close it); the saved result,
    // or none when it was closed any other way.
    static QCoro::Task<std::optional<SaveResult>> open(QWidget *context, LoginAccessUser account,
                                                       QStringList portals,
                                                       QList<QPair<QString, QString>> devices,
                                                       bool readOnly);

    bool isEditable() const { return m_editable; }
    bool canLogin() const { return m_canLogin; }
    void setCanLogin(bool on);
    // Turns device on or off for portal.
    void toggle(const QString &portal, const QString &device, bool on);
    QList<QPair<QString, QStringList>> access() const { return m_access; }
    const QList<MacRule> &rules() const { return m_rules; }
    std::optional<QString> error() const { return m_error; }
    std::optional<SaveResult> result() const { return m_result; }
    bool isSaving() const { return m_saving; }

    QCoro::Task<> save();

signals:
    void saveFinished();

private:
    void render();
    QWidget *portalRow(const QString &portal);

    LoginAccessUser m_account;
    QStringList m_portals;
    QList<QPair<QString, QString>> m_devices;
    bool m_readOnly;
    bool m_editable;
    bool m_canLogin;
    QList<QPair<QString, QStringList>> m_access;
    QList<MacRule> m_rules;
    QString m_note;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<SaveResult> m_result;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_box = nullptr;
};
