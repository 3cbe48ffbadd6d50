#pragma once

// The LMS permission set of the signed-in user, held in memory until the user signs out or
// another user signs in. The client only hides and disables what it does not allow; the server
// decides.

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class LmsAccess
{
public:
    // Rebuilds the set from the session store: the stored codes starting with "lms_", or,
    // when there are none, the defaults of the stored LMS role ("USER" when none or unknown).
    static QCoro::Task<> load();
    // Whether the set holds "lms_<module>_<action>"; the edit code also grants view. False
    // while no set is loaded.
    static bool can(const QString &module, const QString &action);
    // In the LMS portal: loads the set and answers can(module, "edit"); in any other portal
    // true.
    static QCoro::Task<bool> canEditScreen(QString module);

    static bool isLoaded();

    // Back to no set (every can() false); a load still running publishes nothing. Runs at
    // every sign-out and every new sign-in once a set has been loaded.
    static void clear();

    // Tests: back to the state before the first load.
    static void resetForTesting();
};
