#pragma once

// The LMS lead as every lead screen holds it, read from the backend's lead JSON and changed
// only by copying (copyWith) after the server has accepted a change. Beside it: the phone
// helpers of the lead forms and the place the case forms hand back.
//
// Reading is strict about JSON types: a value of another type than its field expects (a
// number for a text, text for an integer, a list where an object belongs) makes the read
// throw AppError naming the field, so that a list reader skips that one lead and counts it.

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class QJsonValue;

// Product code to the detail (or note) of a stage, in key order.
using LeadItems = QMap<QString, QString>;

struct Lead
{
    qint64 id = 0;
    QString name;
    QString phone;
    QString alternatePhone;
    bool alternateIsPrimary = false;
    QString status;
    qint64 score = 0;
    QString createdAt; // ISO 8601 as sent
    std::optional<QString> email;
    QString clientType = QStringLiteral("CLIENT");
    std::optional<qint64> associateId;
    std::optional<QString> associateName;
    std::optional<QString> associateBaCode;
    std::optional<QString> occupation;
    std::optional<QString> companyName;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> pincode;
    std::optional<QString> remarks;
    std::optional<QString> leadCategory;
    std::optional<qint64> leadStar;
    std::optional<QString> source;
    QStringList products;
    std::optional<qint64> clientId;
    std::optional<qint64> assignedTlId;
    std::optional<QString> assignedTlName;
    std::optional<qint64> assignedUserId;
    std::optional<QString> assignedUserName;
    std::optional<QString> closedByName;
    std::optional<QString> nextFollowUp;
    std::optional<QString> nextMeetingAt;
    std::optional<QString> labelColor;
    std::optional<qint64> campaign;
    std::optional<QString> campaignName;
    QString contactOutcome;
    qint64 contactAttempts = 0;
    std::optional<QString> nextAttemptAt;
    bool isNurture = false;
    bool numberCheckPending = false;
    bool isNew = false;
    QString engagedProduct;
    QString engagedDetail;
    LeadItems engagedItems;
    QString prospectProduct;
    QString prospectDetail;
    LeadItems prospectItems;
    QString lostProduct;
    QString lostDetail;
    QString lostNote;
    LeadItems lostItems;
    LeadItems lostNotes;

    // Throws AppError on a missing or non-integer "id" and on the first key of a wrong type.
    static Lead fromJson(const QJsonObject &o);
    // The same shape fromJson reads (absent optionals as null), so a lead read back is equal.
    QJsonObject toJson() const;

    // A JSON object, or null, as a text-to-text map (null values as ""). Throws AppError for
    // any other value; field names it in the message.
    static LeadItems itemsFrom(const QJsonValue &value, const QString &field = {});

    // The changes of copyWith; a field left unset keeps its value. The two clear flags are the
    // only way to empty a field.
    struct Changes
    {
        std::optional<bool> alternateIsPrimary{};
        std::optional<QString> alternatePhone{};
        std::optional<qint64> assignedTlId{};
        std::optional<QString> assignedTlName{};
        std::optional<qint64> assignedUserId{};
        std::optional<QString> assignedUserName{};
        std::optional<qint64> associateId{};
        std::optional<QString> associateName{};
        std::optional<QString> city{};
        bool clearLabelColor = false;
        bool clearNextAttemptAt = false;
        std::optional<QString> clientType{};
        std::optional<QString> companyName{};
        std::optional<qint64> contactAttempts{};
        std::optional<QString> contactOutcome{};
        std::optional<QString> email{};
        std::optional<QString> engagedDetail{};
        std::optional<LeadItems> engagedItems{};
        std::optional<QString> engagedProduct{};
        std::optional<bool> isNurture{};
        std::optional<QString> labelColor{};
        std::optional<QString> leadCategory{};
        std::optional<qint64> leadStar{};
        std::optional<QString> lostDetail{};
        std::optional<LeadItems> lostItems{};
        std::optional<QString> lostNote{};
        std::optional<LeadItems> lostNotes{};
        std::optional<QString> lostProduct{};
        std::optional<QString> name{};
        std::optional<QString> nextAttemptAt{};
        std::optional<bool> numberCheckPending{};
        std::optional<QString> occupation{};
        std::optional<QString> phone{};
        std::optional<QString> pincode{};
        std::optional<QStringList> products{};
        std::optional<QString> prospectDetail{};
        std::optional<LeadItems> prospectItems{};
        std::optional<QString> prospectProduct{};
        std::optional<QString> remarks{};
        std::optional<QString> source{};
        std::optional<QString> state{};
        std::optional<QString> status{};
    };
    // A stage's items follow its product when not given: a product given as "" empties them
    // (the lost stage empties lostItems and lostNotes).
    Lead copyWith(const Changes &changes) const;

    // Held views: the items of a stage when there are any, else {product: detail} when the
    // product is not empty, else empty.
    LeadItems engagedHeld() const;
    LeadItems prospectHeld() const;
    LeadItems lostHeld() const;
    // lostNotes, else {lostProduct: lostNote} when both are not empty.
    LeadItems lostNotesHeld() const;

    // False while onboarding or converted (PENDING_ONBOARDING, PENDING_APPROVAL,
    // LMS_ONBOARDING, CONVERTED).
    bool isEditable() const;
    bool isConverted() const;

    // The number calls and chats go to: the alternate one when it is marked primary (and
    // held), else phone.
    QString primaryPhone() const;

    // createdAt as a date-time with the offset it was sent with; invalid when empty or not
    // ISO 8601. Parsed once per text.
    QDateTime createdAtTime() const;

    // Newest first: negative when a is newer than b; 0 when either has no creation time.
    static int newestFirst(const Lead &a, const Lead &b);

    bool operator==(const Lead &other) const;

private:
    mutable QString m_parsedFrom;
    mutable QDateTime m_createdAtTime;
    mutable bool m_parsed = false;
};

namespace lead_model {

// The ASCII digits of a number; of more than 10, the last 10 (a country code or trunk zero
// drops off).
QString phoneDigits(const QString &text);
// The message of a mobile-number field, or none: 1 to 9 digits "Enter a valid 10-digit mobile
// number"; none at all when required "Mobile number is required".
std::optional<QString> phoneError(const QString &text, bool required);

} // namespace lead_model

// The place a case form saved.
struct LeadPlace
{
    QString city;
    QString state;
    QString pincode;

    // Each value in its text form, "" when null or missing.
    static LeadPlace fromJson(const QJsonObject &o);
    // A copy of lead with the place's non-empty values.
    Lead applyTo(const Lead &lead) const;
};
