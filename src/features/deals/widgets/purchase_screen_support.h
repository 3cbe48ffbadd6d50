#pragma once

// What the purchase and sale forms and the purchase approval detail share: closing the screen
// with a result, the message durations, the text of the time-out rule (an unanswered request may
// still have been carried out, so the user is told the outcome is unknown), the check a send
// guard runs after a time-out, the forms' side panel with its submit and Cancel, and their
// submit buttons following the send.

#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QEasingCurve>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>

class QPushButton;
class QWidget;
class RecoverySidePanel;
class RecoverySubmitButton;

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

// The check after a save that got no answer in time, over the reloaded list: found with the
// first record isSame accepts; the list failing leaves it unknown.
send::CheckResult findSaved(const CrmList &records,
                            const std::function<bool(const QJsonObject &)> &isSame);
// "<saved> (<code>)." or "<saved>." without a code.
QString savedText(const QString &saved, const QString &code);

// The form's Cancel on the dark side panel: an outlined light button that stands out from it.
QPushButton *panelCancelButton(const QString &objectName);

// The form's side panel: content above, its submit (named submitName, running onSubmit) and
// the Cancel ("cancelButton") below.
struct FormPanel
{
    RecoverySidePanel *panel = nullptr;
    RecoverySubmitButton *submit = nullptr;
    QPushButton *cancel = nullptr;
};
FormPanel formPanel(QWidget *content, const QString &submitLabel, const QString &submitName,
                    std::function<void()> onSubmit);

// Sets the text of row's label named name.
void setChildText(QWidget *row, const char *name, const QString &text);
// A figure line of the side panel: shown or hidden, its value and, when given, its label.
void setPanelFigure(QWidget *row, bool shown, const QString &value, const QString &label = {});

// The send guard's notices (an unknown outcome, a confirmed one) in a snack bar on screen.
void noticesInSnackBar(send::SendGuard *send, QWidget *screen);

// The form's submit buttons, on the panel and on the bar: busy while the send runs, off once
// the form is saved.
void followSend(RecoverySubmitButton *panelSubmit, RecoverySubmitButton *barSubmit, bool busy,
                bool saved);

} // namespace purchase_screens
