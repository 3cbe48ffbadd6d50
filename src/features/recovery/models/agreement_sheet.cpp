/*
 * Holds the state of one recovery agreement form and converts it both ways: show() loads a stored
 * deal from JSON, while payload() and files() turn the form back into ordered fields and picked
 * files for sending. takeOptions() has to run before show(), because stored choices are accepted
 * only when they are on the offered lists. After loading, markSaved() notes which fields already
 * hold a value, and keeps() answers from that set. fillFromAgreement() adds values read from an
 * agreement document without replacing text already there. Rows carry identities from one counter,
 * and the keys in the saved set are built from these, not from positions.
 */
#include "core/utils/date_utils.h"
#include "features/recovery/models/agreement_sheet.h"

#include "core/json.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

using recovery_approval_widgets::integerId;

// Text rule of the stored sheet: numbers as digits, trimmed; missing or null gives "".
QString storedText(const QJsonValue &v)
{
    return json::text(v).trimmed();
}

QString storedText(const QJsonObject &o, const QString &key)
{
    return storedText(o.value(key));
}

QList<QJsonObject> sheetObjects(const QJsonValue &v)
{
    // Anything but an array gives an empty list, and items that are not objects are dropped, so
    // later objects move up: [{a}, 5, {b}] yields two entries at positions 0 and 1.
    QList<QJsonObject> out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &item : v.toArray()) {
        if (item.isObject())
            out.append(item.toObject());
    }
    return out;
}

QStringList sheetStrings(const QJsonValue &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &item : v.toArray())
        out.append(json::text(item));
    return out;
}

std::optional<QJsonObject> sheetObject(const QJsonValue &v)
{
    if (v.isObject())
        return v.toObject();
    return std::nullopt;
}

std::optional<QJsonObject> person(const QJsonValue &v)
{
    // A role counts as filled only when its object has an id; an object with a missing or null id
    // is treated like no person, which is what missingRole() relies on.
    if (v.isObject() && !v.toObject().value(QStringLiteral("id")).isNull() &&
        !v.toObject().value(QStringLiteral("id")).isUndefined())
        return v.toObject();
    return std::nullopt;
}

// The stored value when one of the choices carries it, else none.
std::optional<QString> offered(const QList<QJsonObject> &choices, const QString &value)
{
    // An empty value never matches, even if a choice has an empty value itself. With no choices
    // loaded the result is none for every value.
    for (const QJsonObject &choice : choices) {
        if (json::text(choice.value(QStringLiteral("value"))) == value && !value.isEmpty())
            return value;
    }
    return std::nullopt;
}

// Ordered fields where writing a key again replaces its value in place.
void put(RecoverySheetFields &fields, const QString &key, const QString &value)
{
    // A linear search is used to keep the order of first insertion, which a map would lose.
    // payload() depends on the replacement to write a row's name twice without a duplicate key.
    for (auto &field : fields) {
        if (field.first == key) {
            field.second = value;
            return;
        }
    }
    fields.append({key, value});
}

void putIfAny(RecoverySheetFields &fields, const QString &key, const QString &value)
{
    // A blank value leaves its key out altogether instead of sending an empty text.
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        put(fields, key, trimmed);
}

QJsonArray jsonFileNames(const QList<RecoveryPickedFile> &files)
{
    return QJsonArray::fromStringList(AgreementSheet::fileNames(files));
}

QJsonValue fileName(const std::optional<RecoveryPickedFile> &file)
{
    return file ? QJsonValue(file->name) : QJsonValue(QJsonValue::Null);
}

// Fills target from value when target is blank and value is not; counts the fill.
void fillText(QString &target, const QJsonValue &value, int &count)
{
    const QString text = storedText(value);
    // Text already in the target wins, so running the same fill twice counts nothing the second
    // time.
    if (!text.isEmpty() && target.trimmed().isEmpty()) {
        target = text;
        ++count;
    }
}

// The order is fixed by AgreementParty::values() and field(), which pair these keys with members
// by position. The same strings are also the JSON names read in show() and fillFromAgreement() and
// the suffixes sent by payload().
const QStringList kPartyKeys{QStringLiteral("name"), QStringLiteral("authorised_person"),
                             QStringLiteral("address"), QStringLiteral("id_document"),
                             QStringLiteral("verified_through")};
// Paired by position with the members in AgreementPerson::values() and field(). The id type is
// left out because it is an optional choice, not a text, and is handled apart wherever these keys
// are looped over.
const QStringList kPersonKeys{QStringLiteral("name"), QStringLiteral("relation"),
                              QStringLiteral("contact_number"), QStringLiteral("email")};

// Stored contract date: a date or a date and time in ISO 8601.
QDate readContractDate(const QString &text)
{
    // The plain date is tried first, and date_utils gets the text only when that fails. If neither
    // can read it the result is an invalid QDate, which callers detect with isValid().
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = date_utils::istDate(date_utils::parseMoment(text));
    return date;
}

} // namespace

// ---- records

void RecoveryClientInfo::apply(const std::optional<QJsonObject> &record)
{
    client = record;
    // No record becomes an empty object, so the same lines also clear all five roles.
    const QJsonObject o = record.value_or(QJsonObject());
    salesManager = person(o.value(QStringLiteral("sales_manager")));
    rm = person(o.value(QStringLiteral("rm")));
    accountManager = person(o.value(QStringLiteral("account_manager")));
    operationExecutive = person(o.value(QStringLiteral("operation_executive")));
    serviceManager = person(o.value(QStringLiteral("service_manager")));
}

QString RecoveryClientInfo::missingRole() const
{
    // Only these two roles are required, and the first one missing is reported; an empty answer
    // means both are there.
    if (!salesManager)
        return QStringLiteral("Sales Manager");
    if (!serviceManager)
        return QStringLiteral("Service Manager");
    return {};
}

QList<QPair<QString, QString>> AgreementParty::values() const
{
    // Values come out trimmed, so callers can use isEmpty() as the test for blank. The members
    // themselves keep what was typed.
    return {{kPartyKeys[0], name.trimmed()},
            {kPartyKeys[1], authorisedPerson.trimmed()},
            {kPartyKeys[2], address.trimmed()},
            {kPartyKeys[3], idDocument.trimmed()},
            {kPartyKeys[4], verifiedThrough.trimmed()}};
}

QString *AgreementParty::field(const QString &key)
{
    // The order must match kPartyKeys. The pointer leads into this object and is good only as long
    // as the object stays where it is; an unknown key gives null.
    QString *fields[] = {&name, &authorisedPerson, &address, &idDocument, &verifiedThrough};
    const qsizetype i = kPartyKeys.indexOf(key);
    return i < 0 ? nullptr : fields[i];
}

QString AgreementParty::fieldKey(const QString &key) const
{
    // With identity 3 the address gives "party-3-address". Using the identity instead of the row
    // number keeps the key right when rows before it are removed.
    return QStringLiteral("party-%1-%2").arg(identity).arg(key);
}

QList<QPair<QString, QString>> AgreementPerson::values() const
{
    return {{kPersonKeys[0], name.trimmed()},
            {kPersonKeys[1], relation.trimmed()},
            {kPersonKeys[2], contactNumber.trimmed()},
            {kPersonKeys[3], email.trimmed()},
            {QStringLiteral("id_type"), idType.value_or(QString())}};
}

QString *AgreementPerson::field(const QString &key)
{
    QString *fields[] = {&name, &relation, &contactNumber, &email};
    const qsizetype i = kPersonKeys.indexOf(key);
    return i < 0 ? nullptr : fields[i];
}

QString AgreementPerson::fieldKey(const QString &key) const
{
    return QStringLiteral("person-%1-%2").arg(identity).arg(key);
}

bool AgreementPerson::filled() const
{
    // Files alone are enough, picked now or stored before, so a person without any text is still
    // sent.
    if (!files.isEmpty() || !savedFiles.isEmpty())
        return true;
    for (const auto &v : values()) {
        if (!v.second.isEmpty())
            return true;
    }
    return false;
}

void AgreementPerson::reset()
{
    // The identity is left alone, so keys built from it by fieldKey() stay the same for a person
    // that is emptied and used again, as clear() does with the contact person.
    name.clear();
    relation.clear();
    contactNumber.clear();
    email.clear();
    idType.reset();
    files.clear();
    savedFiles.clear();
    saved = false;
}

// ---- the sheet

AgreementSheet::AgreementSheet()
{
    // With n as the next identity, the contact person takes n, the client n+1, the first party n+2
    // with its own client n+3, and the first nominee n+4.
    contactPerson = newPerson();
    client.identity = m_nextIdentity++;
    parties.append(newParty());
    nominees.append(newPerson());
    contractDate = date_utils::todayIst();
}

AgreementParty AgreementSheet::newParty()
{
    // Uses up two identities, one for the party and one for its client, because both are keys in
    // the saved set. Rows should be made here and not by a bare AgreementParty.
    AgreementParty party;
    party.identity = m_nextIdentity++;
    party.client.identity = m_nextIdentity++;
    return party;
}

AgreementPerson AgreementSheet::newPerson()
{
    AgreementPerson p;
    p.identity = m_nextIdentity++;
    return p;
}

void AgreementSheet::takeOptions(const QJsonObject &options)
{
    // Replaces the lists as a whole, so an id type that show() added for a stored person is lost
    // if this runs after it.
    confirmationOptions = sheetObjects(options.value(QStringLiteral("agreement_confirmations")));
    dematOptions = sheetObjects(options.value(QStringLiteral("demat_with_brevanta")));
    signedOptions = sheetObjects(options.value(QStringLiteral("agreement_signed")));
    idDocumentOptions = sheetStrings(options.value(QStringLiteral("id_documents")));
    verifiedThroughOptions = sheetStrings(options.value(QStringLiteral("verified_through")));
    idTypeOptions = sheetStrings(options.value(QStringLiteral("person_id_types")));
    relationOptions = sheetStrings(options.value(QStringLiteral("person_relations")));
}

QStringList AgreementSheet::sheetTextKeys()
{
    // The order must match the pointer array in sheetText(). clear() and markSaved() walk this
    // list and use the pointer without a null test, so a key added here needs its member there at
    // the same position.
    return {QStringLiteral("witness"),
            QStringLiteral("first_party_company_name"),
            QStringLiteral("first_party_authorised_person"),
            QStringLiteral("first_party_address"),
            QStringLiteral("first_party_id_document"),
            QStringLiteral("first_party_verified_through"),
            QStringLiteral("second_party_name"),
            QStringLiteral("timeline"),
            QStringLiteral("payment_terms"),
            QStringLiteral("remarks")};
}

QString *AgreementSheet::sheetText(const QString &key)
{
    QString *fields[] = {&witness,           &firstPartyCompany,        &firstPartyAuthorisedPerson,
                         &firstPartyAddress, &firstPartyIdDocument,     &firstPartyVerifiedThrough,
                         &secondPartyName,   &timeline,                 &paymentTerms,
                         &remarks};
    const qsizetype i = sheetTextKeys().indexOf(key);
    return i < 0 ? nullptr : fields[i];
}

AgreementSheet::Mode AgreementSheet::mode() const
{
    // No stored sheet means a new one. A stored sheet is view-only unless its editable flag is
    // true, and correcting counts only on top of that.
    if (!sheet)
        return Mode::New;
    if (!filling())
        return Mode::ViewOnly;
    return correcting() ? Mode::Correcting : Mode::Filling;
}

bool AgreementSheet::filling() const
{
    // Only a JSON true opens the sheet; a missing flag, the number 1 or the text "true" leaves it
    // view-only.
    return sheet && sheet->value(QStringLiteral("editable")).toBool(false) &&
           sheet->value(QStringLiteral("editable")).isBool();
}

bool AgreementSheet::viewOnly() const
{
    return sheet && !filling();
}

bool AgreementSheet::correcting() const
{
    const QJsonValue v = sheet ? sheet->value(QStringLiteral("correcting")) : QJsonValue();
    return filling() && v.isBool() && v.toBool();
}

QString AgreementSheet::submitLabel() const
{
    switch (mode()) {
    case Mode::New:
        return QStringLiteral("Submit");
    case Mode::ViewOnly:
        return QStringLiteral("View only");
    case Mode::Filling:
        return QStringLiteral("Save changes");
    case Mode::Correcting:
        return QStringLiteral("Save & Send Again");
    }
    return {};
}

QString AgreementSheet::modeNote() const
{
    switch (mode()) {
    case Mode::New:
        return {};
    case Mode::ViewOnly:
        return QStringLiteral("View only: a decided deal can't be changed.");
    case Mode::Filling:
        return QStringLiteral(
            "Fill in what is still empty, then Save changes. What is saved stays as it is.");
    case Mode::Correcting:
        return QStringLiteral(
            "Correct what the approver asked for, then save -- it goes for approval again.");
    }
    return {};
}

QString AgreementSheet::statusLine() const
{
    if (!sheet)
        return {};
    QStringList parts;
    const QString status = storedText(*sheet, QStringLiteral("status_label"));
    if (!status.isEmpty())
        parts.append(status);
    if (!modeNote().isEmpty())
        parts.append(modeNote());
    return parts.join(QStringLiteral("  \u00B7  "));
}

std::optional<qint64> AgreementSheet::dealId() const
{
    if (!sheet)
        return std::nullopt;
    return integerId(sheet->value(QStringLiteral("id")));
}

bool AgreementSheet::signedOnline() const
{
    return signedHow && *signedHow == QLatin1String("ONLINE");
}

bool AgreementSheet::keeps(const QString &key) const
{
    // In a view-only sheet every field is kept, whether or not it holds a value. Otherwise only
    // the keys collected by markSaved() are.
    if (sheet && !filling())
        return true;
    return saved.contains(key);
}

void AgreementSheet::applyClient(RecoveryClientInfo &info, const std::optional<QJsonObject> &record)
{
    info.apply(record);
}

void AgreementSheet::show(const QJsonObject &stored)
{
    // Has to come first: it drops the previous deal's rows, picked files and locks and leaves one
    // blank party and nominee to fill. It also resets sheet, so the assignment must follow it.
    clear();
    sheet = stored;
    code = json::text(stored.value(QStringLiteral("agreement_code")));
    applyClient(client, sheetObject(stored.value(QStringLiteral("client"))));

    firstParty = integerId(stored.value(QStringLiteral("first_party")));
    firstPartyCompany = storedText(stored, QStringLiteral("first_party_company_name"));
    firstPartyAuthorisedPerson = storedText(stored, QStringLiteral("first_party_authorised_person"));
    firstPartyAddress = storedText(stored, QStringLiteral("first_party_address"));
    firstPartyIdDocument = storedText(stored, QStringLiteral("first_party_id_document"));
    firstPartyVerifiedThrough = storedText(stored, QStringLiteral("first_party_verified_through"));
    firstPartySavedFiles = sheetObjects(stored.value(QStringLiteral("first_party_id_files")));

    const QList<QJsonObject> storedParties =
        sheetObjects(stored.value(QStringLiteral("second_parties")));
    for (qsizetype i = 0; i < storedParties.size(); ++i) {
        // The list grows before the reference below is taken, because an append can move the rows
        // in memory.
        if (i >= parties.size())
            parties.append(newParty());
        const QJsonObject &p = storedParties[i];
        AgreementParty &party = parties[i];
        const auto origin = integerId(p.value(QStringLiteral("origin")));
        // Remembers the row's place in the stored deal, falling back to its position here, so row
        // 2 without an origin gets 2. payload() sends it back even when blank rows change the
        // numbering.
        party.origin = int(origin.value_or(i));
        for (const QString &key : kPartyKeys)
            *party.field(key) = storedText(p, key);
        party.savedFiles = sheetObjects(p.value(QStringLiteral("id_files")));
        // The first party's own client is not read; the sheet's client was taken from the top
        // level of the record above.
        if (i > 0) {
            if (const auto c = sheetObject(p.value(QStringLiteral("client"))))
                applyClient(party.client, c);
        }
    }

    const QJsonValue date = stored.value(QStringLiteral("contract_date"));
    const QString dateText = storedText(date);
    contractDate = readContractDate(dateText);
    // Separates a text that could not be read from no text at all. The first leaves the date
    // invalid, unlocked and unsent; the second is no fault and falls back to today.
    contractDateFault = !dateText.isEmpty() && !contractDate.isValid();
    if (dateText.isEmpty())
        contractDate = date_utils::todayIst();
    // Marks the date as belonging to a stored deal, which stops fillFromAgreement() from replacing
    // it.
    contractDateSet = true;

    secondPartyName = storedText(stored, QStringLiteral("second_party_name"));
    timeline = storedText(stored, QStringLiteral("timeline"));
    witness = storedText(stored, QStringLiteral("witness"));
    paymentTerms = storedText(stored, QStringLiteral("payment_terms"));
    // A stored value that is no longer among the offered choices becomes none, so the field counts
    // as unanswered.
    confirmation = offered(confirmationOptions, storedText(stored, QStringLiteral("agreement_confirmation")));
    demat = offered(dematOptions, storedText(stored, QStringLiteral("demat_with_brevanta")));
    signedHow = offered(signedOptions, storedText(stored, QStringLiteral("agreement_signed")));
    signedAgreement = sheetObject(stored.value(QStringLiteral("signed_agreement")));
    auditTrail = sheetObject(stored.value(QStringLiteral("audit_trail")));

    const auto fillPerson = [this](AgreementPerson &target, const QJsonObject &p) {
        for (const QString &key : kPersonKeys)
            *target.field(key) = storedText(p, key);
        const QString type = storedText(p, QStringLiteral("id_type"));
        target.idType = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
        // Unlike the three choices above, an unknown id type is kept and added to the list, so the
        // stored value can still be shown and chosen.
        if (!type.isEmpty() && !idTypeOptions.contains(type))
            idTypeOptions.append(type);
        target.savedFiles = sheetObjects(p.value(QStringLiteral("id_files")));
    };
    const QList<QJsonObject> storedNominees = sheetObjects(stored.value(QStringLiteral("nominees")));
    while (nominees.size() < storedNominees.size())
        nominees.append(newPerson());
    for (qsizetype i = 0; i < storedNominees.size(); ++i) {
        fillPerson(nominees[i], storedNominees[i]);
        nominees[i].saved = true;
    }
    if (const auto cp = sheetObject(stored.value(QStringLiteral("contact_person"))))
        fillPerson(contactPerson, *cp);

    remarks = storedText(stored, QStringLiteral("remarks"));
    // When correcting, nothing is locked and all fields can be edited. Otherwise what has just
    // been loaded is locked, which is why this step comes after all fields are filled.
    if (correcting())
        saved.clear();
    else
        markSaved();
}

void AgreementSheet::clear()
{
    for (const QString &key : sheetTextKeys())
        sheetText(key)->clear();
    // New rows get new identities, so keys that belonged to the old rows cannot match them.
    parties = {newParty()};
    nominees = {newPerson()};
    contactPerson.reset();
    applyClient(client, std::nullopt);
    firstParty.reset();
    firstPartyFiles.clear();
    firstPartySavedFiles.clear();
    contractDate = date_utils::todayIst();
    contractDateSet = false;
    contractDateFault = false;
    confirmation.reset();
    demat.reset();
    signedFile.reset();
    signedAgreement.reset();
    agreementFile.reset();
    scanNote.reset();
    signedHow.reset();
    auditTrailFile.reset();
    auditTrail.reset();
    sheet.reset();
    scanFailed = false;
    saved.clear();
    // Goes up whenever code rewrites the form as a whole: here, through show(), and in
    // fillFromAgreement().
    ++generation;
}

void AgreementSheet::markSaved()
{
    // Starts from an empty set and collects only fields with content, so blank ones remain open to
    // be filled in. Call it again after values change, as the set does not follow them.
    saved.clear();
    for (const QString &key : sheetTextKeys()) {
        if (!sheetText(key)->trimmed().isEmpty())
            saved.insert(key);
    }
    for (const AgreementParty &party : std::as_const(parties)) {
        for (const auto &v : party.values()) {
            if (!v.second.isEmpty())
                saved.insert(party.fieldKey(v.first));
        }
    }
    const auto lockPerson = [this](const AgreementPerson &p) {
        for (const auto &v : p.values()) {
            // values() includes the id type, but its lock goes under idKey(), so it is skipped
            // here and added below.
            if (v.first != QLatin1String("id_type") && !v.second.isEmpty())
                saved.insert(p.fieldKey(v.first));
        }
        if (p.idType)
            saved.insert(p.idKey());
    };
    for (const AgreementPerson &p : std::as_const(nominees))
        lockPerson(p);
    lockPerson(contactPerson);

    saved.insert(client.key());
    // An unreadable stored date stays open so that the real one can be picked.
    if (!contractDateFault)
        saved.insert(QStringLiteral("contract_date"));
    if (firstParty)
        saved.insert(QStringLiteral("first_party"));
    if (confirmation)
        saved.insert(QStringLiteral("confirmation"));
    if (demat)
        saved.insert(QStringLiteral("demat"));
    if (signedHow)
        saved.insert(QStringLiteral("signed"));
    for (const AgreementParty &party : std::as_const(parties)) {
        if (party.client.client)
            saved.insert(party.client.key());
    }
}

QList<int> AgreementSheet::sentParties() const
{
    QList<int> out;
    for (qsizetype i = 0; i < parties.size(); ++i) {
        const AgreementParty &p = parties[i];
        const auto values = p.values();
        const bool any = std::any_of(values.cbegin(), values.cend(),
                                     [](const auto &v) { return !v.second.isEmpty(); });
        // A row is sent if it has any text, a picked or stored file, or a client. The positions of
        // such rows are returned in order, and payload() and files() both use them, so the n-th
        // file list belongs to the n-th sent row.
        if (!p.files.isEmpty() || !p.savedFiles.isEmpty() || p.client.client || any)
            out.append(int(i));
    }
    return out;
}

QList<int> AgreementSheet::sentNominees() const
{
    QList<int> out;
    for (qsizetype i = 0; i < nominees.size(); ++i) {
        if (nominees[i].filled())
            out.append(int(i));
    }
    return out;
}

RecoverySheetFields AgreementSheet::payload(const std::optional<RecoveryApprovalPick> &pick) const
{
    RecoverySheetFields f;
    if (firstParty)
        put(f, QStringLiteral("first_party"), QString::number(*firstParty));
    // The list-like names end in [0] because the form holds a single value for each of them.
    putIfAny(f, QStringLiteral("first_party_company_name"), firstPartyCompany);
    putIfAny(f, QStringLiteral("first_party_authorised_persons[0]"), firstPartyAuthorisedPerson);
    putIfAny(f, QStringLiteral("first_party_addresses[0]"), firstPartyAddress);
    putIfAny(f, QStringLiteral("first_party_id_documents[0]"), firstPartyIdDocument);
    putIfAny(f, QStringLiteral("first_party_verified_through[0]"), firstPartyVerifiedThrough);

    const QList<int> sentP = sentParties();
    // Rows are renumbered without gaps: if rows 0 and 2 are sent, they become second_parties[0]
    // and second_parties[1].
    for (qsizetype i = 0; i < sentP.size(); ++i) {
        const AgreementParty &p = parties[sentP[i]];
        const QString head = QStringLiteral("second_parties[%1]").arg(i);
        // Written even when blank, so a row with only files still appears among the fields. The
        // loop below writes a filled name again, which replaces this value in place.
        put(f, head + QStringLiteral("name"), p.name.trimmed());
        for (const auto &v : p.values())
            putIfAny(f, head + v.first, v.second);
        if (p.client.client) {
            // A client record without an id sends no client key, though the row itself still
            // counts as sent.
            const QString id = json::text(p.client.client->value(QStringLiteral("id"))).trimmed();
            if (!id.isEmpty())
                put(f, head + QStringLiteral("client"), id);
        }
        if (p.origin)
            put(f, head + QStringLiteral("origin"), QString::number(*p.origin));
    }
    const QList<int> sentN = sentNominees();
    for (qsizetype j = 0; j < sentN.size(); ++j) {
        const AgreementPerson &p = nominees[sentN[j]];
        const QString head = QStringLiteral("nominees[%1]").arg(j);
        // As with parties, a nominee known only by files still gets a name entry to stand for the
        // row.
        put(f, head + QStringLiteral("name"), p.name.trimmed());
        for (const auto &v : p.values())
            putIfAny(f, head + v.first, v.second);
    }
    for (const auto &v : contactPerson.values())
        putIfAny(f, QStringLiteral("contact_person.") + v.first, v.second);
    if (client.client) {
        const QString id = json::text(client.client->value(QStringLiteral("id"))).trimmed();
        if (!id.isEmpty())
            put(f, QStringLiteral("client"), id);
    }
    // A stored date that could not be read is never replaced by today's.
    if (!contractDateFault && contractDate.isValid())
        put(f, QStringLiteral("contract_date"), contractDate.toString(QStringLiteral("yyyy-MM-dd")));
    putIfAny(f, QStringLiteral("second_party_name"), secondPartyName);
    putIfAny(f, QStringLiteral("timeline"), timeline);
    putIfAny(f, QStringLiteral("witnesses[0]"), witness);
    putIfAny(f, QStringLiteral("payment_terms"), paymentTerms);
    if (confirmation)
        putIfAny(f, QStringLiteral("agreement_confirmation"), *confirmation);
    if (signedHow)
        putIfAny(f, QStringLiteral("agreement_signed"), *signedHow);
    if (demat)
        putIfAny(f, QStringLiteral("demat_with_brevanta"), *demat);
    putIfAny(f, QStringLiteral("remarks"), remarks);
    // The approval pair is sent only when a pick is passed; snapshot() calls without one, so
    // choosing an approver does not count as a change to the form.
    if (pick) {
        put(f, QStringLiteral("approval_mode"), pick->mode);
        put(f, QStringLiteral("third_approver"), QString::number(pick->approverId));
    }
    return f;
}

RecoverySheetFiles AgreementSheet::files() const
{
    RecoverySheetFiles out;
    out.signedAgreement = signedFile;
    // A chosen audit trail stays in the form but is sent only while the signing choice is ONLINE.
    if (signedOnline())
        out.auditTrail = auditTrailFile;
    out.contactPerson = contactPerson.files;
    out.firstParty = firstPartyFiles;
    // Must use the same row selection as payload(); a row with no picked files adds an empty list,
    // so positions keep matching.
    for (int j : sentNominees())
        out.nominees.append(nominees[j].files);
    for (int i : sentParties())
        out.parties.append(parties[i].files);
    return out;
}

QString AgreementSheet::snapshot() const
{
    QJsonObject fields;
    // Gives one text for the whole form, so two states can be compared as strings. QJsonObject
    // sorts its keys, so the order of the fields has no effect.
    for (const auto &f : payload())
        fields.insert(f.first, f.second);
    QJsonArray partyFiles, nomineeFiles;
    // All rows are listed here, blank ones too, so adding an empty party already changes the
    // snapshot. Files count by name, not by content.
    for (const AgreementParty &p : parties)
        partyFiles.append(jsonFileNames(p.files));
    for (const AgreementPerson &p : nominees)
        nomineeFiles.append(jsonFileNames(p.files));
    const QJsonObject snap{
        {QStringLiteral("fields"), fields},
        {QStringLiteral("agreement"), fileName(agreementFile)},
        {QStringLiteral("signed"), fileName(signedFile)},
        {QStringLiteral("audit_trail"), fileName(auditTrailFile)},
        {QStringLiteral("first_party"), jsonFileNames(firstPartyFiles)},
        {QStringLiteral("parties"), partyFiles},
        {QStringLiteral("nominees"), nomineeFiles},
        {QStringLiteral("contact_person"), jsonFileNames(contactPerson.files)},
        {QStringLiteral("date_fault"), contractDateFault},
    };
    return QString::fromUtf8(QJsonDocument(snap).toJson(QJsonDocument::Compact));
}

bool AgreementSheet::clientReady() const
{
    return client.client && client.missingRole().isEmpty();
}

bool AgreementSheet::agreementReady() const
{
    return confirmation.has_value() && demat.has_value();
}

bool AgreementSheet::personsFilled() const
{
    // One filled person is enough, either the contact person or any nominee.
    return contactPerson.filled() ||
           std::any_of(nominees.cbegin(), nominees.cend(),
                       [](const AgreementPerson &p) { return p.filled(); });
}

QStringList AgreementSheet::fileNames(const QList<RecoveryPickedFile> &files)
{
    QStringList names;
    for (const RecoveryPickedFile &f : files)
        names.append(f.name);
    return names;
}

bool AgreementSheet::isSignedAgreementType(const QString &fileName)
{
    static const QStringList allowed{QStringLiteral("pdf"), QStringLiteral("jpg"),
                                     QStringLiteral("jpeg"), QStringLiteral("png")};
    // The suffix is what follows the last dot, compared in lower case: "Deal.v2.PDF" passes,
    // "deal.docx" and a name without a dot do not.
    return allowed.contains(QFileInfo(fileName).suffix().toLower());
}

void AgreementSheet::chooseAgreement(const RecoveryPickedFile &file)
{
    agreementFile = file;
    // The same file also serves as the signed copy, but only if none is stored or picked yet and
    // its type is allowed. A Word file is therefore kept as the agreement alone.
    if (!signedAgreement && !signedFile && isSignedAgreementType(file.name))
        signedFile = file;
}

QString AgreementSheet::fillFromAgreement(const QJsonObject &answer)
{
    // Counts each value filled below for the closing message. The saved set is not touched, so
    // filled fields stay open for checking and editing.
    int count = 0;
    const QJsonValue fieldsValue = answer.value(QStringLiteral("fields"));
    const QJsonObject fields = fieldsValue.isObject() ? fieldsValue.toObject() : QJsonObject();

    // Having an agreement to read settles this choice, provided it is still open and AGREEMENT is
    // among the offered values.
    if (!confirmation && offered(confirmationOptions, QStringLiteral("AGREEMENT"))) {
        confirmation = QStringLiteral("AGREEMENT");
        ++count;
    }
    if (!client.client && answer.value(QStringLiteral("client")).isObject()) {
        applyClient(client, answer.value(QStringLiteral("client")).toObject());
        ++count;
    }
    if (!firstParty) {
        const QJsonValue fp = answer.value(QStringLiteral("first_party"));
        if (fp.isObject()) {
            // Without a usable whole-number id the first party stays unset and is not counted; its
            // text fields are filled separately below.
            if (const auto id = integerId(fp.toObject().value(QStringLiteral("id")))) {
                firstParty = id;
                ++count;
            }
        }
    }
    const QJsonObject fp = fields.value(QStringLiteral("first_party")).toObject();
    fillText(firstPartyCompany, fp.value(QStringLiteral("company_name")), count);
    fillText(firstPartyAuthorisedPerson, fp.value(QStringLiteral("authorised_person")), count);
    fillText(firstPartyAddress, fp.value(QStringLiteral("address")), count);
    fillText(firstPartyIdDocument, fp.value(QStringLiteral("id_document")), count);
    fillText(firstPartyVerifiedThrough, fp.value(QStringLiteral("verified_through")), count);

    const QList<QJsonObject> readParties = sheetObjects(fields.value(QStringLiteral("second_parties")));
    const QJsonArray partyClients = answer.value(QStringLiteral("party_clients")).toArray();
    for (qsizetype i = 0; i < readParties.size(); ++i) {
        if (i >= parties.size())
            parties.append(newParty());
        AgreementParty &party = parties[i];
        // As in show(), the first row gets no client of its own, and a client already chosen is
        // not replaced.
        if (i > 0 && !party.client.client && i < partyClients.size() &&
            partyClients.at(i).isObject()) {
            applyClient(party.client, partyClients.at(i).toObject());
            ++count;
        }
        for (const QString &key : kPartyKeys)
            fillText(*party.field(key), readParties[i].value(key), count);
    }

    const QString dateText = storedText(fields.value(QStringLiteral("contract_date")));
    const QDate date = readContractDate(dateText);
    // The date already holds today's on a new sheet, so a blank test would never pass;
    // contractDateSet tells a default from a stored date.
    if (date.isValid() && !contractDateSet) {
        contractDate = date;
        ++count;
    }
    fillText(secondPartyName, fields.value(QStringLiteral("second_party_name")), count);
    fillText(timeline, fields.value(QStringLiteral("timeline")), count);
    fillText(witness, fields.value(QStringLiteral("witness")), count);
    fillText(paymentTerms, fields.value(QStringLiteral("payment_terms")), count);

    const auto fillPerson = [this, &count](AgreementPerson &target, const QJsonObject &p) {
        for (const QString &key : kPersonKeys)
            fillText(*target.field(key), p.value(key), count);
        const QString type = storedText(p, QStringLiteral("id_type"));
        // A type that was read is taken only if it is already offered, whereas show() extends the
        // list for a stored one.
        if (!target.idType && !type.isEmpty() && idTypeOptions.contains(type)) {
            target.idType = type;
            ++count;
        }
    };
    const QList<QJsonObject> readNominees = sheetObjects(fields.value(QStringLiteral("nominees")));
    // Rows are only added, never removed, so nominees entered by hand beyond those read remain.
    while (nominees.size() < readNominees.size())
        nominees.append(newPerson());
    for (qsizetype i = 0; i < readNominees.size(); ++i)
        fillPerson(nominees[i], readNominees[i]);
    if (fields.value(QStringLiteral("contact_person")).isObject())
        fillPerson(contactPerson, fields.value(QStringLiteral("contact_person")).toObject());

    ++generation;

    QStringList lines;
    // The message names the total: a count of 1 gives "Filled 1 field", 3 gives "Filled 3 fields".
    if (count > 0)
        lines.append(QStringLiteral("Filled %1 %2 from the agreement. Check them before submitting.")
                         .arg(count)
                         .arg(count == 1 ? QStringLiteral("field") : QStringLiteral("fields")));
    else
        lines.append(QStringLiteral("Nothing more could be filled from this agreement."));
    // Checked after the fill, so it covers both a client chosen before and one just applied. The
    // name comes from the client that was read, else from the first party read; with neither, no
    // second line is added.
    if (!client.client) {
        QString name = storedText(fields.value(QStringLiteral("client")).toObject(), QStringLiteral("name"));
        if (name.isEmpty() && !readParties.isEmpty())
            name = storedText(readParties.first(), QStringLiteral("name"));
        if (!name.isEmpty())
            lines.append(QStringLiteral("The agreement names \"%1\", who was not found in your "
                                        "book. Pick the client by hand.")
                             .arg(name));
    }
    return lines.join(QLatin1Char('\n'));
}
