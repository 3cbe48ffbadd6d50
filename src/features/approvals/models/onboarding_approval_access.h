#pragma once

// The rights the onboarding desks check on entry.

#include <QStringList>
#include <qcoro/qcorotask.h>

namespace onboarding_access {

// Deciding master onboardings: either approval right (a super user and the CRM role ADMIN pass).
QStringList approverCodes();
// The onboarding hub: the onboarding right or either approval right.
QStringList hubCodes();

// Whether the signed-in user holds at least one of codes; a store that cannot be read refuses.
QCoro::Task<bool> holdsAny(QStringList codes);

} // namespace onboarding_access
