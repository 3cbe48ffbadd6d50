// Documents, checks and saving of the client master form.

#include "features/clients/models/client_onboarding_controller.h"

#include "core/app_error.h"
#include "core/utils/upload_files.h"
#include "features/clients/models/onboarding_send.h"
#include "features/clients/models/pending_clients_queue.h"
#include "features/crm_client/services/client_service.h"

#include <QJsonObject>

namespace {

using CT = ClientOnboardingController::Text;
using CI = ClientOnboardingController::Id;

// An unset choice goes into the payload as an explicit null, so its key is still sent and is not
// mistaken for an id of 0.
QVariant idValue(const std::optional<qint64> &v)
{
    return v ? QVariant(*v) : QVariant::fromValue(nullptr);
}

// Dates travel as ISO text: 5 March 2024 becomes "2024-03-05", and a date that is not set becomes
// null rather than an empty string.
QVariant dateValue(const std::optional<QDate> &d)
{
    return d ? QVariant(d->toString(Qt::ISODate)) : QVariant::fromValue(nullptr);
}

// A state code as its number ("07" goes as 7); none when empty or not a number.
QVariant stateCodeValue(const QString &code)
{
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant::fromValue(nullptr);
}

// Spaces count as text here, which is why payload() trims the IFSC before handing it over.
QVariant unlessEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(text);
}

} // namespace

// Picks the document keys by category and sub-category, then marks each entry as required or not.
// Despite the name, only cml_file comes out as required; the rest are offered. A partnership, for
// example, gets its four keys plus the three common ones: seven entries, one of them required.
// saveOnly() walks this list twice, first to check the documents and then to order the uploads.
QList<QVariantMap> ClientOnboardingController::getRequiredFiles() const
{
    QStringList keys;
    if (m_category == QLatin1String("individual")) {
        keys = {"pan_file", "aadhaar_front", "aadhaar_back", "bank_proof", "cml_file"};
    } else if (m_category == QLatin1String("non_individual") &&
               m_subCategory == QLatin1String("huf")) {
        keys = {"pan_file",           "registration_certificate",
                "karta_aadhar_front", "karta_aadhar_back",
                "bank_proof",         "cml_file"};
    } else if (m_category == QLatin1String("non_individual") &&
               m_subCategory == QLatin1String("partnership")) {
        keys = {"pan_file", "registration_proof", "bank_proof", "cml_file"};
    } else if (m_category == QLatin1String("non_individual") &&
               m_subCategory == QLatin1String("corporation")) {
        keys = {"pan_file",         "address_proof", "incorporation_certificate",
                "board_resolution", "bank_proof",    "cml_file"};
    } else {
        // A category or sub-category matched by no branch still asks for the one required
        // document.
        keys = {"cml_file"};
    }
    keys << "moa_file"
         << "aoa_file"
         << "gst_file";
    QList<QVariantMap> entries;
    for (const QString &key : keys)
        entries.append({{QStringLiteral("key"), key},
                        {QStringLiteral("required"), key == QLatin1String("cml_file")}});
    return entries;
}

void ClientOnboardingController::pickFailed(const QString &error)
{
    emit notice(Notice::Error, QStringLiteral("Error"), error);
}

QCoro::Task<bool> ClientOnboardingController::reject(QString reason)
{
    // Rejections run through m_reject, apart from the m_send that saves use. The reason is taken
    // by value, so the text lives in this coroutine's frame for as long as the sending is awaited.
    QCoro::Task<bool> sending = onboarding_send::sendReject(m_reject, m_leadId, reason, QString());
    co_return co_await std::move(sending);
}

// In review the answer is the single product the form was opened with, whatever is ticked.
// Otherwise the ticked codes are trimmed, put in upper case and stripped of blanks, so " eq " and
// "" give just "EQ". An empty result makes saveOnly() refuse.
QStringList ClientOnboardingController::productsToSend() const
{
    if (m_reviewMode)
        return {m_product.trimmed().toUpper()};
    QStringList out;
    for (const QString &code : m_selectedProducts) {
        const QString c = code.trimmed().toUpper();
        if (!c.isEmpty())
            out.append(c);
    }
    return out;
}

// Reads the fields as they stand and changes none of them. The PAN clean-up and the copying of the
// address must therefore be done before this is called, as saveOnly() does. The same list is both
// sent and fingerprinted.
QList<QPair<QString, QVariant>> ClientOnboardingController::payload() const
{
    QList<QPair<QString, QVariant>> p;
    const auto add = [&p](const char *key, const QVariant &value) {
        p.append({QString::fromLatin1(key), value});
    };
    const QString dpName = text(CT::DpName).trimmed();
    // One typed text fills both dp_name and depository_name; the depository chosen from the list
    // goes separately, by its id, as "depository".
    add("dp_name", dpName);
    add("lead", m_leadId);
    add("contact_person_number", m_leadMobile);
    add("category", m_category);
    add("sub_category", m_subCategory);
    // Only the name of the category is sent: the other one is no field of this record.
    if (isIndividual())
        add("name", text(CT::Name));
    if (m_category == QLatin1String("non_individual"))
        add("company_name", text(CT::CompanyName));
    add("ridav_code", text(CT::RidavCode));
    add("designation", text(CT::Designation).trimmed());
    add("introducer_name", text(CT::IntroducerName).trimmed());
    add("reporting_structure", text(CT::ReportingStructure).trimmed());
    add("depository_name", dpName);
    add("record_status", idValue(id(CI::RecordStatus)));
    add("dob", dateValue(m_dob));
    add("incorporation_date", dateValue(m_incorporationDate));
    add("occupation", idValue(id(CI::Occupation)));
    add("perm_address", text(CT::PermAddress));
    add("perm_state", text(CT::PermState));
    add("perm_state_code", stateCodeValue(text(CT::PermStateCode)));
    add("comm_state_code", stateCodeValue(text(CT::CommStateCode)));
    add("comm_state", text(CT::CommState));
    add("perm_district", text(CT::PermDistrict));
    add("perm_city", text(CT::PermCity));
    add("perm_pincode", text(CT::PermPincode));
    add("comm_address", text(CT::CommAddress));
    add("comm_district", text(CT::CommDistrict));
    add("comm_city", text(CT::CommCity));
    add("comm_pincode", text(CT::CommPincode));
    add("comm_address_same", m_commSame);
    add("pan_no", text(CT::Pan));
    add("aadhaar_no", text(CT::Aadhaar));
    add("cin_no", text(CT::Cin));
    add("gst_no", text(CT::Gst));
    add("bank_name", idValue(id(CI::Bank)));
    add("account_type", unlessEmpty(m_accountType));
    add("branch", text(CT::Branch));
    add("account_holder_name", text(CT::AccountHolder));
    add("account_no", text(CT::AccountNo));
    add("dp_id", unlessEmpty(text(CT::DpId)));
    add("demat_client_id", text(CT::DematClientId));
    // Cleaned on the way out and not in the field, so the form keeps what was typed: " abcd0123456
    // " is sent as "ABCD0123456", and nothing but spaces as null.
    add("ifsc_code", unlessEmpty(text(CT::Ifsc).trimmed().toUpper()));
    add("depository", idValue(id(CI::Depository)));
    add("ba_name", idValue(id(CI::BaName)));
    add("rm_name", idValue(id(CI::Rm)));
    add("sales_manager", idValue(id(CI::SalesManager)));
    add("service_manager", idValue(id(CI::ServiceManager)));
    add("account_manager", idValue(id(CI::AccountManager)));
    add("reactivation_executive", idValue(id(CI::ReactivationExecutive)));
    add("operation_executive", idValue(id(CI::OperationExecutive)));
    add("heard_from", idValue(id(CI::HeardFrom)));
    add("relation", m_relation);
    add("contact_name", text(CT::ContactName));
    add("contact_email", text(CT::ContactEmail));
    add("contact_number", text(CT::ContactNumber));
    add("associate_id", idValue(id(CI::Associate)));
    return p;
}

namespace {

// Stands outside the class and takes its arguments by value, so a send under way reads nothing
// from the controller and can finish after the form is gone. Success and exception both end as an
// Outcome, so the caller handles one kind of result.
QCoro::Task<send::Outcome> sendClientMaster(qint64 leadId, QList<QPair<QString, QVariant>> fields,
                                            QStringList products, ClientService::Files files,
                                            QString key)
{
    // Holds the exception beyond its handler, so that it can be turned into an outcome after the
    // try block.
    std::exception_ptr thrown;
    try {
        const qint64 saved =
            co_await ClientService::saveClientMaster(leadId, fields, products, files, key);
        // A double holds whole numbers exactly up to 2^53, so ids below that survive the
        // conversion.
        const QJsonObject reply{{QStringLiteral("id"), double(saved)}};
        co_return send::Outcome::done(reply);
    } catch (...) {
        thrown = std::current_exception();
    }
    co_return send::Outcome::fromError(thrown);
}

} // namespace

// Runs the checks in order and stops at the first that fails, then freezes what is to be sent and
// hands it to the send guard. A refusal with a message emits saveFailed; being busy, being in
// review or failing the validator returns false without one.
QCoro::Task<bool> ClientOnboardingController::saveOnly()
{
    const auto alive = m_alive;
    const auto refuse = [this](const QString &message) {
        emit saveFailed(message);
        return false;
    };
    if (isSaving() || m_loading)
        co_return false;
    // Review only decides the record as its maker saved it.
    if (m_reviewMode)
        co_return false;
    // After a failed load the fields do not hold the stored record, and saving them could
    // overwrite good values with blanks.
    if (!m_loadError.isEmpty())
        co_return refuse(QStringLiteral("The client record did not load. Retry loading it "
                                        "before saving."));
    if (m_validator && !m_validator())
        co_return false;
    if (isAssociateClient() && !id(Id::Associate))
        co_return refuse(QStringLiteral("Please select an Associate"));
    const QStringList products = productsToSend();
    if (products.isEmpty())
        co_return refuse(QStringLiteral("Select at least one product"));
    // Copied again at this point because the permanent address may have been edited since the box
    // was ticked. It has to come before payload() reads the communication fields.
    if (m_commSame)
        copyPermanentToCommunication();
    for (const QVariantMap &entry : getRequiredFiles()) {
        const QString key = entry.value(QStringLiteral("key")).toString();
        const QString picked = m_files.value(key);
        const QString lms = m_lmsFiles.value(key);
        // Either a file picked here or a reference already stored satisfies the requirement.
        if (entry.value(QStringLiteral("required")).toBool() && picked.isEmpty() && lms.isEmpty())
            co_return refuse(documentLabel(key) + QStringLiteral(" is required"));
        // Only a file picked here is uploaded, so only its type is tested; a stored
        // reference stays on the server whatever it looks like.
        if (!picked.isEmpty() && m_picked.contains(key) &&
            !upload_file_utils::isValidUploadFile(picked))
            co_return refuse(documentLabel(key) + QStringLiteral(": only ") +
                             upload_file_utils::allowedUploadLabel() +
                             QStringLiteral(" files are allowed"));
    }

    // The PAN goes as it was validated: trimmed, in upper case.
    setText(Text::Pan, text(Text::Pan).trimmed().toUpper());
    // The clean-up runs first, so a PAN of spaces counts as none and passes, while ten characters
    // with a trailing space are not refused as eleven.
    if (!text(Text::Pan).isEmpty() && text(Text::Pan).size() != 10)
        co_return refuse(QStringLiteral("PAN must be 10 characters"));
    // The Aadhaar number, DP ID and client ID may be left empty: a length of 0 passes, and
    // otherwise it must be exactly 12, 8 and 8.
    const qsizetype aadhaar = text(Text::Aadhaar).trimmed().size();
    if (aadhaar != 0 && aadhaar != 12)
        co_return refuse(QStringLiteral("Aadhaar must be 12 digits"));
    const qsizetype dpId = text(Text::DpId).size();
    if (dpId != 0 && dpId != 8)
        co_return refuse(QStringLiteral("DP ID must be 8 characters"));
    const qsizetype clientId = text(Text::DematClientId).size();
    if (clientId != 0 && clientId != 8)
        co_return refuse(QStringLiteral("Client ID must be 8 digits"));

    // Only files picked in this form are read from disk and sent; the record's references
    // are already on the server, whatever they look like.
    ClientService::Files files;
    // Listed documents go first, in the order of the list.
    for (const QVariantMap &entry : getRequiredFiles()) {
        const QString key = entry.value(QStringLiteral("key")).toString();
        if (m_picked.contains(key) && !m_files.value(key).isEmpty())
            files.append({key, m_files.value(key)});
    }
    // Adds picked files whose key the current category does not list; the test on listed keeps a
    // key from being uploaded twice.
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        const bool listed = std::any_of(files.cbegin(), files.cend(),
                                        [&](const auto &f) { return f.first == it.key(); });
        if (!listed && m_picked.contains(it.key()) && !it.value().isEmpty())
            files.append({it.key(), it.value()});
    }
    // From here on the send works on copies. The step captures them by value, so edits made in the
    // form while it runs cannot change what is sent or make it differ from the fingerprint.
    const qint64 leadId = m_leadId;
    const QList<QPair<QString, QVariant>> fields = payload();
    const send::SendStep step = [leadId, fields, products, files](QString key) {
        return sendClientMaster(leadId, fields, products, files, key);
    };
    // Products are passed apart from the fields, so they are added here, as in "EQ,MF". Without
    // them, two saves differing only in their products would give the same field list to the
    // fingerprint.
    ClientService::Fields fingerprinted = fields;
    fingerprinted.append({QStringLiteral("products"), products.join(QLatin1Char(','))});
    const QByteArray fingerprint = onboarding_send::fingerprint(fingerprinted, files);
    // No look-up tells a saved master record from the one loaded: a time-out stays unconfirmed.
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step);
    const send::Outcome outcome = co_await std::move(sending);
    // The form may have been closed during the send, so the flag is tested before anything else;
    // false then means there is no form left to report to, not that the save failed.
    if (!*alive || !outcome.ok())
        co_return false;
    PendingClientsQueue::reloadIfOpen();
    co_return true;
}
