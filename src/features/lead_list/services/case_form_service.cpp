/*
 * Loads and saves a lead's unlisted-share answers over the authenticated API, measures how
 * complete a set of answers is, and opens the dialogs that fill the forms in. The dialogs are
 * reached through two stored callbacks, one for each form: setOpener replaces a callback, the show
 * functions call it and throw when it is empty, and available reports whether it is set.
 * Registration therefore has to come before a form is opened. Both completeness rules rest on the
 * same test of what counts as an answer, so a change to that test moves both.
 */
#include "features/lead_list/services/case_form_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "features/leads/models/lead_field_options.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

namespace {

// A list counts when it is not empty; anything else by its trimmed text (null as "").
bool isAnswered(const QJsonValue &value)
{
    // An empty list is no answer, but a list with one blank string in it is, because the items are
    // not looked at.
    if (value.isArray())
        return !value.toArray().isEmpty();
    if (value.isString())
        return !value.toString().trimmed().isEmpty();
    // A number or a bool has non-empty text whatever its value, so 0 and false count as answers.
    if (value.isDouble() || value.isBool())
        return !value.toVariant().toString().trimmed().isEmpty();
    // Null, a missing key and a nested object all end here as unanswered.
    return false;
}

// A missing key and an explicit null both give none, while an empty string stays a present value.
std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return json::text(v);
}

// The path is taken by value because it is used after the first suspension, when a caller's
// temporary could be gone.
QCoro::Task<net::Response> getJson(QString path)
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    co_return co_await net::get(ApiConfig::api(path), headers);
}

// The static is built on first use, so registering during start-up does not depend on the order in
// which globals are initialised. The reference lets setOpener assign to the same object that the
// show function and available read.
unlisted_case_form::Opener &unlistedOpener()
{
    static unlisted_case_form::Opener opener;
    return opener;
}

recovery_intake_form::Opener &recoveryOpener()
{
    static recovery_intake_form::Opener opener;
    return opener;
}

const QString kNoDialog = QStringLiteral("The case form is not in this version of the application");

} // namespace

UnlistedCaseForm UnlistedCaseForm::fromJson(const QJsonObject &o)
{
    UnlistedCaseForm form;
    form.caseForm = o.value(QStringLiteral("case_form")).toObject();
    form.updatedAt = optText(o, QStringLiteral("updated_at"));
    form.updatedBy = optText(o, QStringLiteral("updated_by"));
    // The key's presence decides, not its value: with "city" present the place is read from the
    // whole object, otherwise it stays none and callers can tell that no place was given.
    if (o.contains(QStringLiteral("city")))
        form.place = LeadPlace::fromJson(o);
    return form;
}

// The path is built before the headers are requested, so an id that recordPath rejects stops the
// call with no request made. A refusal carries the HTTP status in the AppError.
QCoro::Task<UnlistedCaseForm> UnlistedCaseService::fetch(qint64 leadId)
{
    const QString path =
        net::recordPath(QStringLiteral("/unlisted-case/"), leadId, QStringLiteral("/"));
    const net::Response r = co_await getJson(path);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load the case form"), r.status);
    co_return UnlistedCaseForm::fromJson(json::parseObject(r.body));
}

QCoro::Task<UnlistedCaseForm> UnlistedCaseService::save(qint64 leadId, QJsonObject answers)
{
    const QString path =
        net::recordPath(QStringLiteral("/unlisted-case/"), leadId, QStringLiteral("/"));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    // The answers are nested under "case_form", the same key fromJson reads back, so the saved
    // answer can be parsed exactly like a fetched one.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("case_form"), answers}})
            .toJson(QJsonDocument::Compact);
    QCoro::Task<net::Response> posting = net::post(ApiConfig::api(path), headers, body);
    const net::Response r = co_await std::move(posting);
    if (!r.isSuccess()) {
        QString error = net::answerMessage(r.body, {QStringLiteral("error")});
        // Keeps the message to 200 characters including the ellipsis: 250 characters become the
        // first 199 plus one, while a message of exactly 200 is left whole.
        if (error.size() > 200)
            error = error.left(199) + QChar(0x2026);
        throw AppError(error.isEmpty() ? QStringLiteral("Failed to save the case form") : error,
                       r.status);
    }
    co_return UnlistedCaseForm::fromJson(json::parseObject(r.body));
}

namespace unlisted_case_form {

// Stops at the first required key without an answer, so an empty object is incomplete. Only
// presence is judged: a quantity of 0 passes, a quantity of "  " does not.
bool unlistedFormComplete(const QJsonObject &answers)
{
    static const QStringList required{QStringLiteral("company_share_name"),
                                      QStringLiteral("quantity"),
                                      QStringLiteral("rate"),
                                      QStringLiteral("investment_amount"),
                                      QStringLiteral("buying_selling"),
                                      QStringLiteral("city"),
                                      QStringLiteral("state")};
    for (const QString &key : required) {
        if (!isAnswered(answers.value(key)))
            return false;
    }
    return true;
}

void setOpener(Opener opener)
{
    unlistedOpener() = std::move(opener);
}

QCoro::Task<std::optional<UnlistedCaseForm>> showUnlistedCaseForm(QWidget *context, Lead lead,
                                                                  QJsonObject answers)
{
    // The copy keeps the callback and its captures alive in this coroutine while the dialog is
    // open, even if setOpener replaces the registered one meanwhile. The lead and the answers are
    // by-value parameters for the same reason, since the opener receives references to them.
    const Opener opener = unlistedOpener();
    if (!opener)
        throw AppError(kNoDialog);
    auto dialog = opener(context, lead, answers);
    co_return co_await dialog;
}

} // namespace unlisted_case_form

namespace recovery_intake_form {

// Builds the list of required keys from the answers themselves, then counts how many are answered.
// With certificate_available "NO" and investment_proof_available "YES", and no other trigger met,
// two keys join the 20 fixed ones and required is 22.
Progress recoveryProgress(const QJsonObject &answers)
{
    static const QStringList fixed{QStringLiteral("full_name"),
                                   QStringLiteral("mobile"),
                                   QStringLiteral("whatsapp"),
                                   QStringLiteral("city"),
                                   QStringLiteral("state"),
                                   QStringLiteral("companies_count"),
                                   QStringLiteral("companies_involved"),
                                   QStringLiteral("folio_type"),
                                   QStringLiteral("approx_value"),
                                   QStringLiteral("shares_in_name_of"),
                                   QStringLiteral("joint_holder"),
                                   QStringLiteral("certificate_available"),
                                   QStringLiteral("dividend_encashed_7y"),
                                   QStringLiteral("name_changed"),
                                   QStringLiteral("succession_certificate"),
                                   QStringLiteral("legal_heir_certificate"),
                                   QStringLiteral("will_available"),
                                   QStringLiteral("gazette_notification"),
                                   QStringLiteral("old_name_proof"),
                                   QStringLiteral("old_address_proof")};
    struct Conditional
    {
        const char *key;
        const char *trigger;
        const char *value;
    };
    // Each row adds its key when the trigger's answer equals the value. A key can itself be a
    // trigger, as investment_proof_available is.
    static constexpr Conditional conditionals[] = {
        {"joint_holder_alive", "joint_holder", "YES"},
        {"certificate_specify", "certificate_available", "YES"},
        {"investment_proof_available", "certificate_available", "NO"},
        {"investment_proof_detail", "investment_proof_available", "YES"},
        {"name_change_type", "name_changed", "YES"},
    };

    // Works on a copy because the fixed list is static: appending to it would carry one lead's
    // extra questions into later calls.
    QStringList keys = fixed;
    for (const Conditional &c : conditionals) {
        // The match is exact, so "yes" or "YES " adds no question, and a trigger that is missing
        // or not a string adds none either.
        const QJsonValue trigger = answers.value(QLatin1String(c.trigger));
        if (trigger.isString() && trigger.toString() == QLatin1String(c.value))
            keys << QLatin1String(c.key);
    }
    Progress progress;
    progress.required = int(keys.size());
    for (const QString &key : keys) {
        if (isAnswered(answers.value(key)))
            ++progress.answered;
    }
    return progress;
}

void setOpener(Opener opener)
{
    recoveryOpener() = std::move(opener);
}

QCoro::Task<std::optional<Saved>> showRecoveryIntakeForm(QWidget *context, Lead lead)
{
    const Opener opener = recoveryOpener();
    // Tested before the call because invoking an empty std::function would throw
    // std::bad_function_call instead of an AppError with a readable message.
    if (!opener)
        throw AppError(kNoDialog);
    auto dialog = opener(context, lead);
    co_return co_await dialog;
}

} // namespace recovery_intake_form

namespace case_forms {

// A form key other than these two is reported as unavailable.
bool available(const QString &form)
{
    if (form == LeadFieldOptions::kUnlistedCaseForm)
        return bool(unlistedOpener());
    if (form == LeadFieldOptions::kRecoveryCaseForm)
        return bool(recoveryOpener());
    return false;
}

QString unavailableReason()
{
    return QStringLiteral("Case form unavailable");
}

} // namespace case_forms
