#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QToolButton;
class Spinner;

namespace send {
class SendGuard;
struct Outcome;
} // namespace send

// The CRM role chooser: picks the active role on the server and stores it with its
// permissions. After a sign-in a role must be picked; from the CRM dashboard the user may also
// close it without a change (dismissible).
class RoleSelectionScreen : public QDialog
{
    Q_OBJECT
public:
    // Result codes of the dialog.
    enum Outcome { Dismissed = QDialog::Rejected, Picked = QDialog::Accepted, ClosedByButton = 2 };

    // roles: each with "id" (integer) and "name" (the role code), shown in this order.
    RoleSelectionScreen(bool dismissible, std::optional<QString> currentRole,
                        QList<QJsonObject> roles, QWidget *parent = nullptr);

    using QDialog::show;
    // Shows the chooser over context's window and completes when it closes: true when a role
    // was picked and stored, false when closed with the close button, none when dismissed
    // with Escape or the window's close button (dismissible mode only).
    static QCoro::Task<std::optional<bool>> show(QWidget *context, bool dismissible,
                                                 std::optional<QString> currentRole,
                                                 QList<QJsonObject> roles);
    // The meaning of a result code, as show() gives it.
    static std::optional<bool> outcomeOf(int resultCode);

    // "SALES_MANAGER" reads "Sales Manager".
    static QString humanize(const QString &code);

    bool isDismissible() const { return m_dismissible; }
    bool isBusy() const;

    // Escape and the window's close button: only in dismissible mode and not while busy.
    void reject() override;

private:
    QPushButton *buildTile(const QJsonObject &role, QWidget *parent);
    bool isCurrent(const QJsonObject &role) const;
    bool isPickable(const QJsonObject &role) const;
    QCoro::Task<> pick(QJsonObject role);
    static QCoro::Task<send::Outcome> sendPick(qint64 roleId, QString fallbackName);
    void closeByButton();
    void setBusy(bool busy);
    bool isLive() const;

    bool m_dismissible = false;
    std::optional<QString> m_currentRole;
    QList<QJsonObject> m_roles;
    QList<QPair<QPushButton *, QJsonObject>> m_tiles;
    QToolButton *m_close = nullptr;
    Spinner *m_spinner = nullptr;
    send::SendGuard *m_send = nullptr;
};
