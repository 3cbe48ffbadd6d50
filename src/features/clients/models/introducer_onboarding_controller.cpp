/*
 * Loads, edits and submits the introducer form of one lead. load() waits for the address block's
 * states, then loadRecord() fetches the reply and applyRecord() spreads it over the texts, date,
 * file references and address. saveOnly() gathers those values again through introducerFields()
 * and sends them. m_recordExists links the two halves: a loaded record or a successful save sets
 * it, and it decides how the next save treats blanks and lost answers. The coroutines copy m_alive
 * before they suspend and test the copy before touching members again.
 */
#include "features/clients/models/introducer_onboarding_controller.h"
#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/utils/upload_files.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/clients/models/associate_onboarding_controller.h"
#include "features/clients/models/onboarding_send.h"
#include "features/clients/models/pending_clients_queue.h"
#include "features/crm_client/services/client_service.h"

namespace {

using IOC = IntroducerOnboardingController;
using IT = IntroducerOnboardingController::Text;

// A stored text: texts and whole numbers (phones stored as numbers); anything else is not
// what the form expects.
QString introText(const QVariantMap &m, const QString &key)
{
    // A missing or null value gives an empty text, and a whole number its digits, so a phone
    // stored as 9876543210 becomes "9876543210". A value that toInt() does not accept throws, with
    // the key in the message.
    const QVariant v = m.value(key);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (const std::optional<qint64> n = AssociateOnboardingController::toInt(v))
        return QString::number(*n);
    throw AppError(QStringLiteral("Unexpected value of \"%1\"").arg(key));
}

} // namespace

IntroducerOnboardingController::IntroducerOnboardingController(qint64 leadId, bool reviewMode,
                                                               QObject *parent)
    : LeadOnboardingController(leadId, reviewMode, QStringLiteral("the introducer"), parent),
      m_address(new AssociateAddressBlock(AssociateAddressBlock::OnDistrict::ClearPincode,
                                          AssociateAddressBlock::OnSame::TextsAndLists, this))
{
    connect(m_address, &AssociateAddressBlock::changed, this, &IOC::stateChanged);
}

// Suspended coroutines hold their own copy of this pointer, so after the await they read false and
// leave the destroyed members alone.
IntroducerOnboardingController::~IntroducerOnboardingController()
{
    *m_alive = false;
}

QString IntroducerOnboardingController::tagFor(qint64 leadId)
{
    return QStringLiteral("introducer_") + QString::number(leadId);
}

const QStringList &IntroducerOnboardingController::documentKeys()
{
    // These keys serve both as field names in the loaded record and as names of the uploaded
    // files, so a change here affects applyRecord() and saveOnly() alike.
    static const QStringList keys{QStringLiteral("pan_file"), QStringLiteral("aadhaar_front"),
                                  QStringLiteral("aadhaar_back")};
    return keys;
}

void IntroducerOnboardingController::setText(Text field, const QString &value)
{
    // An unchanged value emits nothing, so a view that writes the same text back on textChanged
    // does not start a loop.
    if (m_texts.value(field) == value)
        return;
    m_texts.insert(field, value);
    emit textChanged(field);
}

void IntroducerOnboardingController::setDob(std::optional<QDate> dob)
{
    m_dob = dob;
    emit stateChanged();
}

QCoro::Task<> IntroducerOnboardingController::pickDate(QWidget *context)
{
    const auto alive = m_alive;
    // With no date set, the dialog opens on 1 January 1990. The selectable range ends at today's
    // date in India, not at the machine's local date.
    const QDate initial = m_dob.value_or(QDate(1990, 1, 1));
    const QDate first(1900, 1, 1);
    const QDate today = date_utils::todayIst();
    QCoro::Task<std::optional<QDate>> dialog = date_pick::pickDate(context, initial, first, today);
    const std::optional<QDate> picked = co_await dialog;
    // A dialog closed without a choice leaves the earlier date as it was.
    if (*alive && picked)
        setDob(picked);
}

void IntroducerOnboardingController::pickFailed(const QString &error)
{
    emit notice(QStringLiteral("Error"), error);
}

// ---- Loading

QCoro::Task<> IntroducerOnboardingController::load()
{
    const auto alive = m_alive;
    // Each call takes a new number. When two loads overlap, only the one that still holds the
    // latest number ends the loading state below.
    const quint64 generation = ++m_loadGeneration;
    setLoading(true);
    m_loadError.clear();
    QCoro::Task<> states = m_address->loadStates();
    co_await states;
    if (!*alive)
        co_return;
    co_await loadRecord();
    if (*alive && generation == m_loadGeneration) {
        emit stateChanged();
        setLoading(false);
    }
}

QCoro::Task<> IntroducerOnboardingController::loadRecord()
{
    const auto alive = m_alive;
    bool preload = false;
    try {
        QCoro::Task<QVariantMap> fetch = ClientService::fetchIntroducerMaster(m_leadId);
        const QVariantMap reply = co_await fetch;
        if (!*alive)
            co_return;
        applyRecord(reply);
        // Set only once the reply has been applied, so the address preload starts from the
        // record's own address values.
        preload = m_recordExists;
    } catch (const std::exception &) {
        if (!*alive)
            co_return;
        // While this text is set, saveOnly() refuses to send, which keeps a form that was never
        // filled from replacing stored data. The next load() clears it.
        m_loadError = QStringLiteral("Failed to load introducer data");
        emit notice(QStringLiteral("Error"), m_loadError);
        emit stateChanged();
        co_return;
    }
    if (preload)
        co_await m_address->preload();
}

void IntroducerOnboardingController::applyRecord(const QVariantMap &reply)
{
    // The lead's own values are read first because they are the fallback for the record's name,
    // phone and email.
    const QVariant lead = reply.value(QStringLiteral("lead"));
    if (lead.typeId() == QMetaType::QVariantMap) {
        const QVariantMap l = lead.toMap();
        m_leadName = introText(l, QStringLiteral("name"));
        m_leadMobile = introText(l, QStringLiteral("mobile"));
        m_leadEmail = introText(l, QStringLiteral("email"));
    }
    const QVariant record = reply.value(QStringLiteral("introducer"));
    // Without an introducer record only these three texts are prefilled from the lead, and
    // m_recordExists is not touched.
    if (record.typeId() != QMetaType::QVariantMap) {
        setText(Text::Name, m_leadName);
        setText(Text::Phone, m_leadMobile);
        setText(Text::Email, m_leadEmail);
        emit stateChanged();
        return;
    }
    m_recordExists = true;
    const QVariantMap r = record.toMap();
    // The fallback covers only an absent or null key. A record whose phone is stored as "" keeps
    // the empty text even when the lead has a mobile number.
    const auto orLead = [&r](const char *key, const QString &fallback) {
        const QString k = QString::fromLatin1(key);
        return r.contains(k) && !r.value(k).isNull() ? introText(r, k) : fallback;
    };
    m_introducerCode = introText(r, QStringLiteral("introducer_code"));
    setText(Text::Name, orLead("name", m_leadName));
    setText(Text::Phone, orLead("phone", m_leadMobile));
    setText(Text::AlternatePhone, introText(r, QStringLiteral("alternate_phone")));
    setText(Text::Email, orLead("email", m_leadEmail));
    setText(Text::IntroducerName, introText(r, QStringLiteral("introducer_name")));
    setText(Text::Pan, introText(r, QStringLiteral("pan_no")));
    setText(Text::Aadhaar, introText(r, QStringLiteral("aadhaar_no")));
    // From here m_files holds references to stored documents. Clearing m_picked along with it
    // matters, because saveOnly() would otherwise upload such a reference as if it were a newly
    // chosen file.
    m_files.clear();
    m_picked.clear();
    for (const QString &key : documentKeys()) {
        const QString ref = introText(r, key);
        if (!ref.isEmpty())
            m_files.insert(key, ref);
    }
    const QString dob = introText(r, QStringLiteral("dob"));
    // Only the date part is parsed: "1985-04-12T00:00:00" is cut to "1985-04-12". An empty or
    // malformed text leaves the date unset.
    const QDate parsed = QDate::fromString(dob.left(10), Qt::ISODate);
    m_dob = parsed.isValid() ? std::optional<QDate>(parsed) : std::nullopt;
    m_address->apply(r);
    if (r.contains(QStringLiteral("record_status")))
        m_recordStatus =
            AssociateOnboardingController::toInt(r.value(QStringLiteral("record_status")));
    emit stateChanged();
}

// ---- Saving and rejecting

QList<QPair<QString, QVariant>> IntroducerOnboardingController::introducerFields() const
{
    QList<QPair<QString, QVariant>> p;
    const auto add = [&p](const char *key, const QVariant &value) {
        p.append({QString::fromLatin1(key), value});
    };
    add("name", text(Text::Name).trimmed());
    add("phone", text(Text::Phone).trimmed());
    add("alternate_phone", text(Text::AlternatePhone).trimmed());
    add("email", text(Text::Email).trimmed());
    // An unset date becomes an invalid QVariant, which the filter at the end removes.
    add("dob", m_dob ? QVariant(m_dob->toString(Qt::ISODate)) : QVariant());
    add("introducer_name", text(Text::IntroducerName).trimmed());
    // The PAN goes as it was validated: trimmed, in upper case.
    add("pan_no", text(Text::Pan).trimmed().toUpper());
    add("aadhaar_no", text(Text::Aadhaar).trimmed());
    for (const auto &entry : m_address->fields())
        p.append(entry);
    add("comm_address_same", m_address->commSame());
    // The status is sent back only if one was loaded; the form does not make one up.
    if (m_recordStatus)
        add("record_status", *m_recordStatus);
    // Drops invalid and null values only. An empty text is still a valid QVariant and stays in the
    // list, so the blanks mode chosen in saveOnly() applies to it.
    p.removeIf([](const auto &entry) { return !entry.second.isValid() || entry.second.isNull(); });
    return p;
}

QCoro::Task<bool> IntroducerOnboardingController::saveOnly()
{
    const auto alive = m_alive;
    // A save already running, a load in progress or review mode ends the call quietly, without
    // saveFailed.
    if (isSaving() || m_loading || m_reviewMode)
        co_return false;
    if (!m_loadError.isEmpty()) {
        emit saveFailed(QStringLiteral("The introducer record did not load. Retry loading it "
                                       "before saving."));
        co_return false;
    }
    // The validator is optional; without one the save goes ahead.
    if (m_validator && !m_validator())
        co_return false;
    // The communication address follows the permanent one up to the moment of saving.
    if (m_address->commSame())
        m_address->copyPermanentToCommunication();
    ClientService::Files files;
    for (const QString &key : documentKeys()) {
        // m_files mixes stored references with new choices, so only keys marked as picked are
        // uploaded. A PAN file that was loaded and not replaced is left out.
        if (m_picked.contains(key) && !m_files.value(key).isEmpty())
            files.append({key, m_files.value(key)});
    }
    const qint64 leadId = m_leadId;
    // On an existing record a cleared field, such as the alternate phone, has to go out as empty
    // to replace the old value. On a first save there is nothing to clear.
    const ClientService::Blanks blanks =
        m_recordExists ? ClientService::Blanks::SendEmpty : ClientService::Blanks::Skip;
    const QList<QPair<QString, QVariant>> fields = introducerFields();
    // Everything is captured by value, so the step does not depend on this controller still
    // existing when it runs.
    const send::SendStep step = [leadId, fields, files, blanks](QString key) {
        QCoro::Task<QVariantMap> call =
            ClientService::submitIntroducerOnboarding(leadId, fields, files, blanks, key);
        return send::outcomeOf(std::move(call));
    };
    // A first save that got no answer is looked up: the lead's introducer record exists.
    send::CheckStep check;
    // The check is left empty for an existing record: finding the record would then prove nothing
    // about whether this update arrived.
    if (!m_recordExists)
        check = [leadId]() {
            return onboarding_send::recordSaved(&ClientService::fetchIntroducerMaster, leadId,
                                                QStringLiteral("introducer"));
        };
    const QByteArray fingerprint = onboarding_send::fingerprint(fields, files);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // The outcome is a local value, so the caller gets the true result even if the controller is
    // gone.
    if (!*alive)
        co_return outcome.ok();
    // Later saves from this form now count as updates: blanks are sent and no lookup is passed.
    if (outcome.ok())
        m_recordExists = true;
    co_return outcome.ok();
}

QCoro::Task<bool> IntroducerOnboardingController::reject(QString reason)
{
    const auto alive = m_alive;
    QCoro::Task<bool> sending =
        onboarding_send::sendReject(m_reject, m_leadId, reason, QStringLiteral("INTRODUCER"));
    const bool done = co_await std::move(sending);
    // The pending queue is reloaded only after a successful rejection, and only while this
    // controller still exists; the result is returned either way.
    if (*alive && done)
        PendingClientsQueue::reloadIfOpen();
    co_return done;
}
