#pragma once

// The right a screen needs, checked against the signed-in session. Routes are registered with
// theirs (Navigator::registerRoute), so a screen is refused however it is opened; the
// notification router checks its own gates with the same rule.

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

struct AccessRight
{
    enum class Kind {
        Anyone,     // no right needed
        Permission, // a super user, the CRM role ADMIN, or a holder of the permission code
        AdminOnly,  // a super user or the CRM role ADMIN
    };

    Kind kind = Kind::Anyone;
    QString permission; // Permission only

    static AccessRight anyone() { return {}; }
    static AccessRight withPermission(const QString &code) { return {Kind::Permission, code}; }
    static AccessRight adminOnly() { return {Kind::AdminOnly, {}}; }

    bool isOpen() const { return kind == Kind::Anyone; }
    bool operator==(const AccessRight &other) const = default;

    // Whether the signed-in user holds right, read from the session store each time. A store
    // that cannot be read refuses.
    static QCoro::Task<bool> isHeld(AccessRight right);

    // "You don't have permission to view this section."
    static QString refusalMessage();
    // Shows refusalMessage() in an orange floating snack bar over anchor's window.
    static void showRefusal(QWidget *anchor);
};
