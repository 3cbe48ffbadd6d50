#pragma once

// The HRMS portal's permission questions, answered from the signed-in session: may this user
// view, edit or approve in a module. A code is "hrms_<module>_<action>"; a super user passes
// every check; holding a module's "edit", "approve" or "approve_team" code also lets the user
// view it. Every check reads the session afresh, so a role switch counts at once. The server
// enforces the same rights again.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class Hrms
{
public:
    Hrms() = delete;

    static QString code(const QString &module, const QString &action);

    static QCoro::Task<bool> can(QString module, QString action);
    static QCoro::Task<bool> canEdit(QString module);
    static QCoro::Task<bool> canView(QString module);
    // Keys "module.action" (the action is all after the first "."), or a bare module for its
    // view action; the session is read once. Each key maps to its answer.
    static QCoro::Task<QMap<QString, bool>> resolve(QStringList keys);
    // A super user, or a holder of "hrms_reimbursements_view" itself.
    static QCoro::Task<bool> holds();
    // The reimbursement approval scope: "all", "team" or none.
    static QCoro::Task<std::optional<QString>> approveScope();

    // The rule of can() on a session already read.
    static bool allows(bool superUser, const QStringList &permissions, const QString &module,
                       const QString &action);
};
