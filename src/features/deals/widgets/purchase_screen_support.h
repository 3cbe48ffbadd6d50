#pragma once

// What the purchase form and the purchase approval detail share: closing the screen with a
// result, the message durations and the text of the time-out rule (an unanswered request may
// still have been carried out, so the user is told the outcome is unknown).

#include "features/crm_client/services/crm_result.h"

#include <QString>
#include <QVariant>

class QWidget;

namespace purchase_screens {

inline constexpr int kMessageMs = 4000;
inline constexpr int kRefusalMs = 5000;
inline constexpr int kUnknownOutcomeMs = 10000;

// Closes the route that shows screen with result, also when another route was opened over it
// meanwhile (that one stays); false when screen is not shown by a navigator's route or that
// route is the last page (nothing is closed then).
bool closeScreen(QWidget *screen, const QVariant &result);

// "No answer from the server in time: <what> may or may not have been ...".
QString unknownOutcomeText(const QString &what, const QString &done);

} // namespace purchase_screens
