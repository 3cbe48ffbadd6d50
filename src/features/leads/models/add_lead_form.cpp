/*
 * Holds the state and rules of the add-lead form apart from its widgets. applyContext() must come
 * first: the role, team and campaigns it stores decide which sections show, which checks apply and
 * who can be chosen. The setters also clear choices that depend on the changed one, and
 * applyDraft() fills fields from an AI draft. errors() gathers the checks that apply to the
 * current state, and toNewLead() turns that state into the request without checking it again.
 */
#include "features/leads/models/add_lead_form.h"

#include "core/json.h"
#include "core/session/role_helper.h"
#include "features/leads/models/lead.h"
#include "features/leads/models/lead_ai_draft.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/leads_service.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace {

const QString kClientType = QStringLiteral("CLIENT");
const QString kAssociateClient = QStringLiteral("ASSOCIATE_CLIENT");
const QString kPreIpo = QStringLiteral("UL_PRE_IPO");

QString memberRole(const QJsonObject &m)
{
    return json::text(m, QStringLiteral("lms_role"));
}

bool hasSource(const QString &code)
{
    for (const LeadFieldOption &o : LeadFieldOptions::sources())
        if (o.code == code)
            return true;
    return false;
}

} // namespace

const QString AddLeadForm::kBasic = QStringLiteral("basic");
const QString AddLeadForm::kClient = QStringLiteral("client");
const QString AddLeadForm::kDetails = QStringLiteral("details");
const QString AddLeadForm::kProducts = QStringLiteral("products");

std::optional<qint64> AddLeadForm::parseId(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return qint64(d);
    }
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    const QString text = value.isString() ? value.toString() : value.toVariant().toString();
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Members without a usable id are skipped, and of several with the same id the first is kept, in
// the order given.
QList<AddLeadIdItem> AddLeadForm::idItems(const QList<QJsonObject> &members)
{
    QList<AddLeadIdItem> items;
    QSet<qint64> seen;
    for (const QJsonObject &m : members) {
        const std::optional<qint64> id = parseId(m.value(QStringLiteral("id")));
        if (!id || seen.contains(*id))
            continue;
        seen.insert(*id);
        const QJsonValue name = m.value(QStringLiteral("username"));
        items.append({*id, name.isString() ? name.toString() : name.toVariant().toString()});
    }
    return items;
}

void AddLeadForm::applyContext(const QString &loadedRole, const QList<QJsonObject> &members,
                               const QList<Campaign> &loadedCampaigns)
{
    role = loadedRole;
    team = members;
    campaigns = loadedCampaigns;
    teamLeaders.clear();
    QList<QJsonObject> users;
    std::optional<QJsonObject> me;
    for (const QJsonObject &m : members) {
        if (memberRole(m) == u"TL")
            teamLeaders.append(m);
        if (RoleHelper::isUser(memberRole(m)))
            users.append(m);
        if (!me && m.value(QStringLiteral("is_me")).toBool())
            me = m;
    }
    std::optional<qint64> myMemberId, myTlId;
    if (me) {
        myMemberId = parseId(me->value(QStringLiteral("id")));
        myTlId = parseId(me->value(QStringLiteral("team_leader_id")));
    }
    // A user's lead is their own, so user and team leader are fixed here. A single campaign is
    // picked at once; with two or more showsCampaignSection() asks for one, and with none the
    // notice shows.
    if (isUserRole()) {
        chosenUserId = myMemberId;
        chosenTlId = myTlId;
        userChoices = users;
        if (campaigns.size() == 1)
            chosenCampaignId = campaigns.first().id;
    } else if (role == u"TL") {
        // Kept so that showsUserCampaign() and validateCampaign() can tell a lead the team leader
        // keeps, which needs no campaign, from one given to someone else.
        myId = myMemberId;
        userChoices.clear();
        if (me) {
            // A copy is relabelled, so team keeps the real name: "tl1" becomes "tl1 (Me)", and an
            // empty name "Me (Me)".
            QJsonObject mine = *me;
            const QString name = json::text(mine, QStringLiteral("username"));
            mine.insert(QStringLiteral("username"),
                        (name.isEmpty() ? QStringLiteral("Me") : name) + QStringLiteral(" (Me)"));
            userChoices.append(mine);
        }
        userChoices += users;
        if (users.isEmpty())
            chosenUserId = myMemberId;
    } else {
        userChoices = users;
    }
}

bool AddLeadForm::isUserRole() const
{
    return RoleHelper::isUser(role);
}

bool AddLeadForm::isAdmin() const
{
    return RoleHelper::isAdmin(role);
}

// A field holding just a dial code counts as empty: "+91" gives "", while "+91 98765" is returned
// as typed. Otherwise an optional number left at its prefix would be checked as a number.
QString AddLeadForm::typedPhone() const
{
    static const QRegularExpression dialCodeOnly(QStringLiteral("^\\+\\d{1,4}$"));
    const QString t = phone.trimmed();
    return dialCodeOnly.match(t).hasMatch() ? QString() : t;
}

bool AddLeadForm::phoneOptional() const
{
    return clientType == kAssociateClient || products.contains(kPreIpo);
}

bool AddLeadForm::showsNoCampaignNotice() const
{
    return isUserRole() && campaigns.isEmpty();
}

bool AddLeadForm::showsCampaignSection() const
{
    return isUserRole() && campaigns.size() > 1;
}

bool AddLeadForm::showsAssignment() const
{
    return !isUserRole();
}

bool AddLeadForm::showsTlChoice() const
{
    return isAdmin();
}

bool AddLeadForm::showsUserCampaign() const
{
    return showsAssignment() && chosenUserId && chosenUserId != myId;
}

bool AddLeadForm::showsOccupation() const
{
    return clientType != kAssociateClient;
}

bool AddLeadForm::showsCompany() const
{
    return clientType != kClientType;
}

bool AddLeadForm::showsAssociate() const
{
    return clientType == kAssociateClient;
}

QList<Campaign> AddLeadForm::campaignsForSelectedUser() const
{
    if (!chosenUserId)
        return {};
    QList<Campaign> mine, buckets;
    for (const Campaign &c : campaigns) {
        if (c.assignedUserIds.contains(*chosenUserId))
            mine.append(c);
        if (c.isNoCampaignBucket)
            buckets.append(c);
    }
    return mine + buckets;
}

QString AddLeadForm::validateName() const
{
    const QString name = fullName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Full name is required");
    if (name.size() < 3)
        return QStringLiteral("Enter at least 3 characters");
    return {};
}

QString AddLeadForm::validatePhone() const
{
    return lead_model::phoneError(typedPhone(), !phoneOptional()).value_or(QString());
}

QString AddLeadForm::validateAltPhone() const
{
    if (const std::optional<QString> error = lead_model::phoneError(altPhone, false))
        return *error;
    const QString digits = lead_model::phoneDigits(altPhone);
    // Both numbers go through phoneDigits(), so they are compared in one form; the empty test
    // stops two blank numbers from counting as the same.
    if (!digits.isEmpty() && digits == lead_model::phoneDigits(typedPhone()))
        return QStringLiteral("Same as the mobile number");
    return {};
}

QString AddLeadForm::validateEmail() const
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString t = email.trimmed();
    if (!t.isEmpty() && !pattern.match(t).hasMatch())
        return QStringLiteral("Enter a valid email address");
    return {};
}

QString AddLeadForm::validateProducts() const
{
    return products.isEmpty() ? QStringLiteral("Select at least one product") : QString();
}

QString AddLeadForm::validateAssociate() const
{
    return clientType == kAssociateClient && !associateId ? QStringLiteral("Select associate")
                                                          : QString();
}

QString AddLeadForm::validateTl() const
{
    return isAdmin() && !chosenTlId ? QStringLiteral("Select team leader") : QString();
}

QString AddLeadForm::validateUser() const
{
    return !isUserRole() && !chosenUserId ? QStringLiteral("Select user") : QString();
}

// A chosen campaign settles it. Otherwise one is needed when the lead goes to somebody other than
// myId, or when a user has several; a user with no campaigns passes.
QString AddLeadForm::validateCampaign() const
{
    if (chosenCampaignId)
        return {};
    if (!isUserRole() && chosenUserId && chosenUserId != myId)
        return QStringLiteral("Select a campaign (or No Campaign)");
    if (isUserRole() && campaigns.size() > 1)
        return QStringLiteral("Select which campaign this lead belongs to");
    return {};
}

// Checks of hidden sections are left out, so nobody is asked to fix what they cannot see. A passed
// check returns an empty text, which is removed at the end; an empty list means that no check
// failed.
QStringList AddLeadForm::errors() const
{
    QStringList all{validateName(), validatePhone(), validateAltPhone(), validateEmail(),
                    validateProducts()};
    if (showsAssociate())
        all << validateAssociate();
    if (showsTlChoice())
        all << validateTl();
    if (showsAssignment())
        all << validateUser();
    if (showsCampaignSection() || showsUserCampaign())
        all << validateCampaign();
    all.removeAll(QString());
    return all;
}

// Values of fields the new type hides are cleared, so they are not sent unseen: occupation for
// ASSOCIATE_CLIENT, the company for CLIENT, and the associate for every type but ASSOCIATE_CLIENT.
void AddLeadForm::setClientType(const QString &code)
{
    clientType = code;
    if (code == kAssociateClient) {
        occupation.reset();
    } else {
        associateId.reset();
        associateName.reset();
    }
    if (code == kClientType)
        companyName.clear();
}

void AddLeadForm::toggleProduct(const QString &code)
{
    if (!products.removeOne(code))
        products.append(code);
}

void AddLeadForm::chooseTl(std::optional<qint64> id)
{
    chosenTlId = id;
    chosenUserId.reset();
    chosenCampaignId.reset();
    userChoices.clear();
    // The test of id matters: a member without a team leader parses to none, which would equal an
    // unset id, so clearing the choice would list those members.
    for (const QJsonObject &m : team)
        if (RoleHelper::isUser(memberRole(m)) && id &&
            parseId(m.value(QStringLiteral("team_leader_id"))) == id)
            userChoices.append(m);
}

void AddLeadForm::chooseUser(std::optional<qint64> id)
{
    chosenUserId = id;
    chosenCampaignId.reset();
}

NewLead AddLeadForm::toNewLead() const
{
    NewLead lead;
    lead.salutation = salutation;
    lead.name = fullName.trimmed();
    lead.clientType = clientType;
    lead.products = products;
    lead.occupation = occupation;
    lead.companyName = companyName.trimmed();
    lead.address = address.trimmed();
    lead.city = city.trimmed();
    lead.state = state.trimmed();
    lead.pincode = pincode.trimmed();
    lead.remarks = remarks.trimmed();
    lead.leadCategory = leadCategory;
    if (leadStar)
        lead.leadStar = *leadStar;
    lead.source = source;
    lead.phone = typedPhone();
    lead.alternatePhone = altPhone;
    lead.email = email;
    if (clientType == kAssociateClient)
        lead.associateId = associateId;
    // For a user both assignments stay unset, though chosenTlId and chosenUserId may hold values
    // from applyContext().
    if (!isUserRole()) {
        lead.assignedTlId = chosenTlId;
        lead.assignedUserId = chosenUserId;
    }
    lead.campaign = chosenCampaignId;
    return lead;
}

std::optional<qint64> AddLeadForm::claimCampaign() const
{
    return isUserRole() ? chosenCampaignId : std::nullopt;
}

// Takes over only values that are present and recognised, so a sparse draft does not blank what
// was typed. fill reports the sections touched, whether the phone changed, and a note to show.
AddLeadDraftFill AddLeadForm::applyDraft(const LeadAiDraft &d)
{
    AddLeadDraftFill fill;
    const QStringList salutations{QStringLiteral("MR"), QStringLiteral("MRS"), QStringLiteral("MS"),
                                  QStringLiteral("DR")};
    if (salutations.contains(d.salutation)) {
        salutation = d.salutation;
        fill.sections << kBasic;
    }
    if (!d.name.isEmpty()) {
        fullName = d.name;
        fill.sections << kBasic;
    }
    // National digits for an Indian number, "+" and digits for another country's.
    if (const QString number = d.phoneForField(); !number.isEmpty()) {
        // phoneInitial keeps the number as the draft gives it, while phone needs the country code:
        // "9876543210" becomes "+919876543210", and a number starting with "+" stays as it is.
        phoneInitial = number;
        phone = number.startsWith(u'+') ? number : QStringLiteral("+91") + number;
        fill.phoneChanged = true;
        fill.sections << kBasic;
    }
    if (!d.email.isEmpty()) {
        email = d.email;
        fill.sections << kBasic;
    }
    if (!d.companyName.isEmpty()) {
        companyName = d.companyName;
        fill.sections << kClient;
    }
    // The occupation field is hidden for ASSOCIATE_CLIENT and setClientType() clears it, so a
    // draft must not bring it back.
    if (clientType != kAssociateClient && LeadFieldOptions::isOccupation(d.occupation)) {
        occupation = d.occupation;
        fill.sections << kClient;
    }
    if (!d.address.isEmpty()) {
        address = d.address;
        fill.sections << kDetails;
    }
    if (LeadFieldOptions::leadCategories().contains(d.leadCategory)) {
        leadCategory = d.leadCategory;
        fill.sections << kDetails;
    }
    if (hasSource(d.source)) {
        source = d.source;
        fill.sections << kDetails;
    }
    if (d.leadStar >= 1 && d.leadStar <= 5) {
        leadStar = int(d.leadStar);
        fill.sections << kDetails;
    }
    // Remarks already typed are kept; unlike the fields above, they are not overwritten.
    if (!d.remarks.isEmpty() && remarks.trimmed().isEmpty()) {
        remarks = d.remarks;
        fill.sections << kDetails;
    }
    // Draft products join the chosen ones and none is removed. A code already there is not added
    // twice, and the section is marked only if something was new.
    bool added = false;
    for (const QString &code : d.products) {
        if (ProductOptions::isKnown(code) && !products.contains(code)) {
            products.append(code);
            added = true;
        }
    }
    if (added)
        fill.sections << kProducts;

    QStringList parts;
    const QStringList labels = d.filledLabels();
    if (!labels.isEmpty())
        parts << QStringLiteral("Filled ") + labels.join(QStringLiteral(", "));
    if (d.confidence > 0)
        parts << QString::number(d.confidence) + QStringLiteral("% sure");
    if (!d.assumptions.isEmpty())
        parts << QStringLiteral("assumed ") + d.assumptions;
    // Labels Name and Phone with a confidence of 80 give "Filled Name, Phone · 80% sure. Check it
    // before saving."; with no parts at all the other text is used.
    fill.note =
        parts.isEmpty()
            ? QStringLiteral("Nothing recognisable in that text -- fill it in by hand.")
            : parts.join(QStringLiteral(" · ")) + QStringLiteral(". Check it before saving.");
    return fill;
}
