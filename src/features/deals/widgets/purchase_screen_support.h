#pragma once

// What the purchase and sale forms and the purchase approval detail share: closing the screen
// with a result, the message durations, the text of the time-out rule (an unanswered request may
// still have been carried out, so the user is told the outcome is unknown), the check a send
// guard runs after a time-out, the forms' side panel with its submit and Cancel, and their
// submit buttons following the send.

#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>

class LeaveGuard;
class LiveState;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class RecoveryPanelCheck;
class RecoverySheetBar;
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

// For the check's search: record and body hold the same text, or the same number read as
// micros (a missing or unreadable one never matches), under key.
bool sameText(const QJsonObject &record, const QJsonObject &body, const QString &key);
bool sameMicros(const QJsonObject &record, const QJsonObject &body, const QString &key);
// Whether record was created no earlier than a few minutes before sentAt (clocks may differ);
// a record without a readable creation moment passes.
bool createdSince(const QJsonObject &record, const QDateTime &sentAt);

// What a form says once its send has ended: the reply's code is read under codeKey; a save a
// check confirmed reads "<checked> (<code>).", one answered at once plain.
struct SavedTexts
{
    QString codeKey;
    QString checked;
    QString plain;
};
// The form's send of body through guard under body's fingerprint: post sends it with the key,
// find looks for it after a time-out among the records made since it went out. While screen
// is still shown (live), a save is told through tell(text, false) and then onSaved runs; a
// refusal or failure is told through tell(message, true); a time-out is left to the guard,
// which has told the user and run the check.
QCoro::Task<>
sendAndTell(QWidget *screen, LiveState *live, send::SendGuard *guard, QJsonObject body,
            std::function<QCoro::Task<send::Outcome>(QJsonObject, QString)> post,
            std::function<QCoro::Task<send::CheckResult>(QJsonObject, QDateTime)> find,
            SavedTexts texts, std::function<void(const QString &, bool error)> tell,
            std::function<void()> onSaved);
// The saved form let go: nothing left to ask about on leaving, and its route closed with a
// result; false when there is nothing to close to.
bool closeSaved(LeaveGuard *leave, QWidget *screen);

// The form's send guard over its submits and Cancel, its notices in a snack bar on screen;
// onBusy runs when a send starts or ends.
send::SendGuard *formSendGuard(QWidget *screen, send::Texts texts,
                               std::initializer_list<QWidget *> controls,
                               std::function<void()> onBusy);

// The form's Cancel on the dark side panel: an outlined light button that stands out from it.
QPushButton *panelCancelButton(const QString &objectName);

// The form's side panel: content above, its submit (named submitName, running onSubmit) and
// the Cancel ("cancelButton", running onCancel) below; and the bar under the form with its own
// submit (barLabel, named barName, running onSubmit).
struct FormPanel
{
    RecoverySidePanel *panel = nullptr;
    RecoverySubmitButton *submit = nullptr;
    QPushButton *cancel = nullptr;
    RecoverySubmitButton *barSubmit = nullptr;
    RecoverySheetBar *bar = nullptr;
};
FormPanel formPanel(QWidget *content, const QString &submitLabel, const QString &submitName,
                    const QString &barLabel, const QString &barName,
                    const std::function<void()> &onSubmit, std::function<void()> onCancel);
// The bar under the form: "<caption>  ·  <ready> of 2 sections ready" and its value.
void showBar(RecoverySheetBar *bar, const QString &caption, int ready, const QString &value);

// Sets the text of row's label named name.
void setChildText(QWidget *row, const char *name, const QString &text);
// A figure line of the side panel: shown or hidden, its value and, when given, its label.
void setPanelFigure(QWidget *row, bool shown, const QString &value, const QString &label = {});
// The panel's total line: a new value is set and shrunk again to fit.
void setPanelTotal(QWidget *row, const QString &value);

// The panel's "Sections" heading and its two checks, each going to its section when tapped.
struct SectionChecks
{
    QLabel *count = nullptr;
    RecoveryPanelCheck *entity = nullptr;
    RecoveryPanelCheck *pricing = nullptr;
};
SectionChecks addSectionChecks(QVBoxLayout *layout, const QString &entityLabel,
                               const QString &entityName, std::function<void()> toEntity,
                               std::function<void()> toPricing);
// "<n> of 2 ready", and each check done or still to fill.
void showSectionChecks(const SectionChecks &checks, bool entityReady, bool pricingReady);

// The send guard's notices (an unknown outcome, a confirmed one) in a snack bar on screen.
void noticesInSnackBar(send::SendGuard *send, QWidget *screen);

// The form's submit buttons, on the panel and on the bar: busy while the send runs, off once
// the form is saved.
void followSend(RecoverySubmitButton *panelSubmit, RecoverySubmitButton *barSubmit, bool busy,
                bool saved);

} // namespace purchase_screens
