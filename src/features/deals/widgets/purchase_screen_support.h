#pragma once

// What the purchase form and the purchase approval detail share: closing the screen with a
// result, the message durations and the text of the time-out rule (an unanswered request may
// still have been carried out, so the user is told the outcome is unknown).

#include "features/crm_client/services/crm_result.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <qcoro/qcorotask.h>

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

// After a save that got no answer in time: whether the reloaded list holds the record sent.
struct SavedCheck
{
    enum class Result { Found, NotFound, Unknown };
    Result result = Result::Unknown;
    QString code;    // the code of the record found (trimmed)
    QString failure; // why the list could not be read (trimmed)
};
// Awaits list and looks for a record that isSame accepts; its codeKey is the found code.
QCoro::Task<SavedCheck> findSaved(QCoro::Task<CrmList> list,
                                  std::function<bool(const QJsonObject &)> isSame, QString codeKey);
// "<saved> (<code>)." or "<saved>." without a code.
QString savedText(const QString &saved, const QString &code);

// The question before a new save while an earlier one may have been saved: true to save.
// objectName names the dialog; its buttons are objectName + "Cancel" / "Ok".
QCoro::Task<bool> confirmSaveAgain(QWidget *parent, QString objectName, QString title, QString text,
                                   QString okText);

} // namespace purchase_screens
