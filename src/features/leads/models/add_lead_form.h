#pragma once

// The add-lead panel's form as data: every field's value, the caller's team and campaigns,
// the validators with their texts, the rules of the client type, team leader and user
// choices, the request body, and how an AI draft fills the form.

#include "features/leads/models/campaign.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct LeadAiDraft;
struct NewLead;
class QJsonValue;

// One entry of a team dropdown.
struct AddLeadIdItem
{
    qint64 id = 0;
    QString label;
    bool operator==(const AddLeadIdItem &) const = default;
};

// What an AI draft changed.
struct AddLeadDraftFill
{
    QSet<QString> sections; // "basic", "client", "details", "products"
    bool phoneChanged = false;
    QString note;
};

struct AddLeadForm
{
    // Section keys of the AI fill.
    static const QString kBasic, kClient, kDetails, kProducts;

    QString salutation = QStringLiteral("MR");
    QString fullName;
    QString phone;        // the dial code and the national number ("+919876543210")
    QString phoneInitial; // the national number the phone field starts from
    QString altPhone;
    QString email;
    QString clientType = QStringLiteral("CLIENT");
    std::optional<qint64> associateId;
    std::optional<QString> associateName;
    std::optional<QString> occupation;
    QString companyName;
    QString address;
    QString city;
    QString state;
    QString pincode;
    std::optional<QString> leadCategory;
    std::optional<QString> source;
    std::optional<int> leadStar;
    QString remarks;
    QStringList products; // in the order chosen

    QString role = QStringLiteral("USER");
    std::optional<qint64> myId; // team leaders only
    std::optional<qint64> chosenTlId;
    std::optional<qint64> chosenUserId;
    std::optional<qint64> chosenCampaignId;
    QList<QJsonObject> team;
    QList<QJsonObject> teamLeaders;
    QList<QJsonObject> userChoices;
    QList<Campaign> campaigns;

    // An integer as it is; anything else parsed from its text form as a whole number.
    static std::optional<qint64> parseId(const QJsonValue &value);
    // One item per member with a parsable id not listed before, labelled by "username".
    static QList<AddLeadIdItem> idItems(const QList<QJsonObject> &members);

    // Stores the loaded context and makes the role's first choices.
    void applyContext(const QString &role, const QList<QJsonObject> &team,
                      const QList<Campaign> &campaigns);

    bool isUserRole() const;
    bool isAdmin() const;
    // The phone as typed, trimmed; a bare dial code counts as empty.
    QString typedPhone() const;
    bool phoneOptional() const;
    // "No campaign assigned" takes the form's place.
    bool showsNoCampaignNotice() const;
    bool showsCampaignSection() const;
    bool showsAssignment() const;
    bool showsTlChoice() const;
    // The "Campaign" choice under the assignment.
    bool showsUserCampaign() const;
    bool showsOccupation() const;
    bool showsCompany() const;
    bool showsAssociate() const;
    // The campaigns of the chosen user, then the no-campaign bucket.
    QList<Campaign> campaignsForSelectedUser() const;

    // Validators: the error text, or empty.
    QString validateName() const;
    QString validatePhone() const;
    QString validateAltPhone() const;
    QString validateEmail() const;
    QString validateProducts() const;
    QString validateAssociate() const;
    QString validateTl() const;
    QString validateUser() const;
    QString validateCampaign() const;
    // Every validator's error of the fields shown.
    QStringList errors() const;

    void setClientType(const QString &code);
    void toggleProduct(const QString &code);
    void chooseTl(std::optional<qint64> id);
    void chooseUser(std::optional<qint64> id);

    // The request body of the save.
    NewLead toNewLead() const;
    // The campaign sent with a claim: the chosen one for USER and OFFICER, none otherwise.
    std::optional<qint64> claimCampaign() const;

    // Fills the form from a draft.
    AddLeadDraftFill applyDraft(const LeadAiDraft &draft);
};
