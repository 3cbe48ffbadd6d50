#pragma once

// The "Access summary" card at the top of a portal in the permission panel, and the detail
// dialog of one permission. Both explain, never change: the card's only action is the
// "Reset to <role>" button, which calls the reset it is given.

#include "features/users/models/permission_access_rules.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class PermissionAccessSummary : public QFrame
{
    Q_OBJECT
public:
    PermissionAccessSummary(const QString &portal, bool editable,
                            const QList<PermissionAccessPerm> &perms,
                            const QSet<QString> &selection, const QSet<QString> &baseline,
                            const std::optional<QString> &roleLabel, std::function<void()> onReset,
                            QWidget *parent = nullptr);

    // Opens the detail dialog of perm over context's window; returns at once.
    static void showDetails(QWidget *context, const QString &portal,
                            const PermissionAccessPerm &perm,
                            const QList<PermissionAccessPerm> &perms,
                            const QSet<QString> &selection, const QSet<QString> &baseline,
                            const std::optional<QString> &roleLabel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
