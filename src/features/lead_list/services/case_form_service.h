#pragma once

// What the lead detail needs of a lead's case forms: the unlisted-share case form and the
// recovery case's intake form, their completeness rules, and the dialogs that fill them in.
// The dialogs belong to the case-form screens, which register them here when the
// application starts; until then opening one fails with a message.

#include "features/leads/models/lead.h"
#include "features/leads/services/recovery_service.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The unlisted-share requirement saved on a lead.
struct UnlistedCaseForm
{
    QJsonObject caseForm; // question key to answer; empty when nothing is saved
    std::optional<QString> updatedAt;
    std::optional<QString> updatedBy;
    std::optional<LeadPlace> place; // when the answer holds "city" at its top level

    static UnlistedCaseForm fromJson(const QJsonObject &o);
};

class UnlistedCaseService
{
public:
    UnlistedCaseService() = delete;

    // GET "/api/unlisted-case/<lead>/". Refused: "Failed to load the case form".
    static QCoro::Task<UnlistedCaseForm> fetch(qint64 leadId);
    // POST {"case_form": answers} to the same address: the form as saved. Refused: the
    // server's "error", else "Failed to save the case form".
    static QCoro::Task<UnlistedCaseForm> save(qint64 leadId, QJsonObject answers);
};

namespace unlisted_case_form {

// True when every required question has a non-blank answer (product_requirement,
// customer_expectations and other_details are optional).
bool unlistedFormComplete(const QJsonObject &answers);

using Opener = std::function<QCoro::Task<std::optional<UnlistedCaseForm>>(
    QWidget *context, const Lead &lead, const QJsonObject &answers)>;
// Registered by the case-form screens; an empty opener removes it.
void setOpener(Opener opener);
// The saved form, or none when the dialog was closed without saving. Throws AppError when
// no dialog is registered.
QCoro::Task<std::optional<UnlistedCaseForm>> showUnlistedCaseForm(QWidget *context, Lead lead,
                                                                  QJsonObject answers);

} // namespace unlisted_case_form

namespace recovery_intake_form {

struct Progress
{
    int answered = 0;
    int required = 0;

    bool complete() const { return answered == required; }
};

// The required questions (20 fixed ones plus those their trigger answers call for) and how
// many of them hold a non-empty list or a non-blank text.
Progress recoveryProgress(const QJsonObject &answers);

struct Saved
{
    QJsonObject form; // the answers as saved
    LeadPlace place;
};

using Opener = std::function<QCoro::Task<std::optional<Saved>>(QWidget *context, const Lead &lead)>;
void setOpener(Opener opener);
// As unlisted_case_form::showUnlistedCaseForm.
QCoro::Task<std::optional<Saved>> showRecoveryIntakeForm(QWidget *context, Lead lead);

} // namespace recovery_intake_form

namespace case_forms {

// Whether the form (LeadFieldOptions::kUnlistedCaseForm or kRecoveryCaseForm) can be opened
// in this build: its screens registered an opener.
bool available(const QString &form);
// Why a move that needs a form this build cannot open is not offered (short: it shows under
// the menu row).
QString unavailableReason();

} // namespace case_forms
