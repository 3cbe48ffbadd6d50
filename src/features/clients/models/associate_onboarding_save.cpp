// Saving and rejecting the associate master record.

#include "features/clients/models/associate_onboarding_controller.h"

#include "core/app_error.h"
#include "features/clients/models/onboarding_send.h"
#include "features/clients/models/pending_clients_queue.h"
#include "features/crm_client/services/client_service.h"

#include <QJsonObject>

namespace {

using AT = AssociateOnboardingController::Text;
using AI = AssociateOnboardingController::Id;

// An unset id becomes an invalid QVariant, which the filter at the end of associateFields drops.
// An id of 0 counts as set and is kept.
QVariant assocIdValue(std::optional<qint64> id)
{
    return id ? QVariant(*id) : QVariant();
}

QVariant assocDateValue(const std::optional<QDate> &d)
{
    return d ? QVariant(d->toString(Qt::ISODate)) : QVariant();
}

} // namespace

// Builds the first request's entries from the current form without changing it. Entries are
// appended in a fixed order, and one filter at the end removes those with no value, so a line may
// add an unset choice without testing it first.
QList<QPair<QString, QVariant>> AssociateOnboardingController::associateFields() const
{
    QList<QPair<QString, QVariant>> p;
    const auto add = [&p](const char *key, const QVariant &value) {
        p.append({QString::fromLatin1(key), value});
    };
    // An emptied text stays a valid, empty string, so unlike an unset choice it passes the final
    // filter. Whether such blanks are sent is left to the Blanks mode that saveOnly chooses.
    const auto txt = [this](AT field) { return QVariant(text(field).trimmed()); };
    add("lead", m_leadId);
    QVariant salesName;
    for (const QVariant &o : options(QStringLiteral("sales_persons"))) {
        // The test for a set manager comes first because two empty optionals compare equal:
        // without it, an unset manager could match an option whose id gives no number. If no
        // option matches, the name is left out while the manager's id still goes.
        if (id(AI::SalesManager) &&
            toInt(o.toMap().value(QStringLiteral("id"))) == id(AI::SalesManager)) {
            salesName = o.toMap().value(QStringLiteral("value"));
            break;
        }
    }
    add("sales_person_name", salesName);
    add("sales_manager", assocIdValue(id(AI::SalesManager)));
    add("category", m_category);
    add("sub_category", m_subCategory);
    add("individual_name", txt(AT::IndividualName));
    add("company_name", txt(AT::CompanyName));
    add("contact_name", txt(AT::ContactName));
    add("contact_email", txt(AT::ContactEmail));
    add("contact_number", txt(AT::ContactNumber));
    add("dob", assocDateValue(m_dob));
    add("incorporation_date", assocDateValue(m_incorporationDate));
    // PAN and IFSC go as they were validated: trimmed, in upper case.
    add("pan_no", text(AT::Pan).trimmed().toUpper());
    add("aadhaar_no", txt(AT::Aadhaar));
    add("cin_no", txt(AT::Cin));
    add("gst_no", txt(AT::Gst));
    add("designation", txt(AT::Designation));
    add("introducer_name", txt(AT::IntroducerName));
    if (id(AI::Introducer))
        add("introducer", *id(AI::Introducer));
    add("old_ba_code", txt(AT::OldBaCode));
    add("depository_name", txt(AT::DepositoryName));
    // The depository name goes under both keys for a lead of type ASSOCIATE_AS_CLIENT; for other
    // leads only "depository_name" is sent, and typed DP details stay behind.
    if (holdsDemat()) {
        add("dp_name", txt(AT::DepositoryName));
        add("dp_id", txt(AT::DpId));
        add("demat_client_id", txt(AT::DematClientId));
    }
    // An empty choice is turned into no value here, as an empty string would pass the filter.
    add("client_type_choice",
        m_clientTypeChoice.isEmpty() ? QVariant() : QVariant(m_clientTypeChoice));
    add("record_status", assocIdValue(id(AI::RecordStatus)));
    for (const auto &entry : m_address->fields())
        p.append(entry);
    add("comm_address_same", m_address->commSame());
    const QList<QPair<const char *, AI>> ids{{"occupation", AI::Occupation},
                                             {"partner_type", AI::PartnerType},
                                             {"client_management", AI::ClientManagement},
                                             {"relation", AI::Relation},
                                             {"how_heard", AI::HeardFrom},
                                             {"bank_name", AI::Bank},
                                             {"bank_account_type", AI::AccountType},
                                             {"rm_name", AI::Rm},
                                             {"service_manager", AI::ServiceManager},
                                             {"account_manager", AI::AccountManager},
                                             {"reactivation_executive", AI::ReactivationExecutive},
                                             {"agreement_type", AI::AgreementType},
                                             {"grade", AI::Grade}};
    for (const auto &[key, field] : ids)
        add(key, assocIdValue(id(field)));
    add("branch", txt(AT::Branch));
    add("account_holder_name", txt(AT::AccountHolder));
    add("account_no", txt(AT::AccountNo));
    add("ifsc_code", text(AT::Ifsc).trimmed().toUpper());
    add("emergency_contact_name", txt(AT::EmergencyContactName));
    add("emergency_contact_no", txt(AT::EmergencyContactNo));
    add("emergency_relation", assocIdValue(id(AI::EmergencyRelation)));
    add("login_id", txt(AT::LoginId));
    // A new password only when one was typed; the stored one is never sent back.
    const QString password = text(AT::LoginPassword).trimmed();
    // The test is needed because an empty string would survive the filter and go out as an entry.
    if (!password.isEmpty())
        add("login_password", password);
    add("is_vendor", m_alsoVendor);
    add("is_client", m_alsoClient);
    // Codes are trimmed, upper-cased and joined in the order of selection, skipping blank ones: "
    // ab", "" and "cd" give "AB,CD".
    QStringList codes;
    for (const QString &code : m_selectedProducts) {
        const QString c = code.trimmed().toUpper();
        if (!c.isEmpty())
            codes.append(c);
    }
    add("products", codes.join(QLatin1Char(',')));
    // Choices without a value are left out: a list that did not load must not clear them.
    p.removeIf([](const auto &entry) { return !entry.second.isValid() || entry.second.isNull(); });
    return p;
}

// Builds the second request's list, where blank values are omitted altogether. A text the user
// emptied is therefore absent here, though associateFields still carries it as an empty entry.
QList<QVariantMap> AssociateOnboardingController::buildFields() const
{
    QList<QVariantMap> out;
    const auto add = [&out](int fieldId, const QString &value) {
        const QString v = value.trimmed();
        if (!v.isEmpty())
            out.append({{QStringLiteral("field_id"), fieldId}, {QStringLiteral("value"), v}});
    };
    // An unset id gives an empty text, which add then skips; id 7 gives "7".
    const auto idText = [this](AI field) {
        return id(field) ? QString::number(*id(field)) : QString();
    };
    add(59, text(AT::IndividualName));
    add(60, m_dob ? m_dob->toString(Qt::ISODate) : QString());
    add(83, text(AT::Pan).trimmed().toUpper());
    add(85, text(AT::Aadhaar));
    add(84, text(AT::Gst));
    add(86, text(AT::Cin));
    // Only the permanent address goes into this list.
    add(61, m_address->text(Kind::Perm, Part::Address));
    add(62, m_address->text(Kind::Perm, Part::State));
    add(64, m_address->text(Kind::Perm, Part::District));
    add(65, m_address->text(Kind::Perm, Part::City));
    add(66, m_address->text(Kind::Perm, Part::Pincode));
    add(70, text(AT::ContactName));
    add(71, text(AT::ContactEmail));
    add(72, text(AT::ContactNumber));
    add(73, idText(AI::Relation));
    add(74, idText(AI::HeardFrom));
    add(75, idText(AI::Bank));
    add(76, idText(AI::AccountType));
    add(77, text(AT::AccountNo));
    add(78, text(AT::Ifsc).trimmed().toUpper());
    add(80, text(AT::LoginId));
    // The password travels once, as "login_password" of the first request.
    return out;
}

namespace {

// The second request's key: its own, and the same on a resend of the run.
QString submitKey(const QString &key)
{
    // An empty key stays empty; with the suffix it would become "-submit", one and the same key
    // for unrelated sends.
    return key.isEmpty() ? key : key + QStringLiteral("-submit");
}

// The associate's two requests: its record (created, or updated once it exists), then the
// form's fields and files under the associate id the first answered.
QCoro::Task<send::Outcome> sendAssociate(qint64 leadId, QList<QPair<QString, QVariant>> fields,
                                         ClientService::Blanks blanks, QList<QVariantMap> fieldList,
                                         ClientService::Files files, std::shared_ptr<bool> created,
                                         QString key)
{
    // Parameters are taken by value so that they last across both awaits. Whatever is thrown below
    // ends up in the returned outcome instead of leaving the coroutine.
    std::exception_ptr thrown;
    try {
        // The flag is set as soon as this request returns, before the id is checked, so saveOnly
        // learns that the record exists even when a later step fails.
        const QVariantMap answer =
            co_await ClientService::createAssociate(fields, leadId, blanks, key);
        *created = true;
        // "associate_id" wins whenever the key is present: if it is there but null, "id" is not
        // tried and the save fails.
        const QVariant rawId = answer.contains(QStringLiteral("associate_id"))
                                   ? answer.value(QStringLiteral("associate_id"))
                                   : answer.value(QStringLiteral("id"));
        if (!rawId.isValid() || rawId.isNull())
            throw AppError(QStringLiteral("Associate ID not returned from backend"));
        const std::optional<qint64> associateId = AssociateOnboardingController::toInt(rawId);
        // Text that is no number, zero and negative ids stop here, before any form field or file
        // is sent under them.
        if (!associateId || *associateId <= 0)
            throw AppError(QStringLiteral("Invalid associate ID returned from backend"));
        const QVariantMap submitted = co_await ClientService::submitAssociateOnboardingWithFiles(
            *associateId, fieldList, files, submitKey(key));
        const QJsonObject reply = QJsonObject::fromVariantMap(submitted);
        co_return send::Outcome::done(reply);
    } catch (...) {
        thrown = std::current_exception();
    }
    co_return send::Outcome::fromError(thrown);
}

} // namespace

QCoro::Task<bool> AssociateOnboardingController::saveOnly()
{
    // A local copy of the shared flag can still be read after the await, when the controller
    // itself may be gone.
    const auto alive = m_alive;
    if (isSaving() || m_loading)
        co_return false;
    // Review decides the record as its maker saved it.
    if (m_reviewMode)
        co_return false;
    if (!m_loadError.isEmpty()) {
        emit saveFailed(QStringLiteral("The associate record did not load. Retry loading it "
                                       "before saving."));
        co_return false;
    }
    // The validator is optional; without one the save goes on.
    if (m_validator && !m_validator())
        co_return false;
    if (m_selectedProducts.isEmpty()) {
        emit saveFailed(QStringLiteral("Select at least one product"));
        co_return false;
    }
    // Must run before associateFields reads the address block, so that the communication address
    // goes out as the permanent one stands now.
    if (m_address->commSame())
        m_address->copyPermanentToCommunication();
    const QList<QPair<QString, QVariant>> fields = associateFields();
    // An existing record is sent its blanks so that a text can be cleared; a first save has
    // nothing to clear.
    const ClientService::Blanks blanks =
        m_recordExists ? ClientService::Blanks::SendEmpty : ClientService::Blanks::Skip;
    ClientService::Files files;
    // Only documents in m_picked that also have a file entry are uploaded. Walking documentKeys
    // keeps their order the same however the user picked them.
    for (const QString &key : documentKeys()) {
        if (m_picked.contains(key) && !m_files.value(key).isEmpty())
            files.append({key, m_files.value(key)});
    }
    const QList<QVariantMap> fieldList = buildFields();
    const qint64 leadId = m_leadId;
    const auto created = std::make_shared<bool>(false);
    // The step holds copies and no pointer to the controller, so edits made during the send do not
    // alter it and a resend carries the same values.
    const send::SendStep step = [leadId, fields, blanks, fieldList, files, created](QString key) {
        return sendAssociate(leadId, fields, blanks, fieldList, files, created, key);
    };
    // A first save that got no answer is looked up: the lead's associate record exists.
    send::CheckStep check;
    // For an update the check stays empty: finding the record would not show that the new values
    // arrived.
    if (!m_recordExists)
        check = [leadId]() {
            return onboarding_send::recordSaved(&ClientService::fetchAssociateMaster, leadId,
                                                QStringLiteral("associate"));
        };
    const QByteArray fingerprint = onboarding_send::fingerprint(fieldList, files);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // The controller is gone, so no member may be touched; the caller still gets the result.
    if (!*alive)
        co_return outcome.ok();
    // The lead's associate record exists once it was created; a retry updates it.
    if (*created || outcome.ok())
        m_recordExists = true;
    // This comes after the flag update on purpose. If the first request succeeds and the second
    // fails, the result is false but m_recordExists is true, so the next save sends blanks and
    // runs without the lookup.
    if (!outcome.ok())
        co_return false;
    PendingClientsQueue::reloadIfOpen();
    co_return true;
}

// Uses m_reject rather than the m_send of saveOnly and, unlike it, does not stop in review mode.
// The result is returned even if the controller has gone meanwhile; only the queue reload is then
// skipped.
QCoro::Task<bool> AssociateOnboardingController::reject(QString reason)
{
    const auto alive = m_alive;
    QCoro::Task<bool> sending =
        onboarding_send::sendReject(m_reject, m_leadId, reason, QStringLiteral("ASSOCIATE"));
    const bool done = co_await std::move(sending);
    if (*alive && done)
        PendingClientsQueue::reloadIfOpen();
    co_return done;
}
