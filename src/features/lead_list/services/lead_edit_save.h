#pragma once

// The lead edit form's values and its save: the phone check, the change map (only what
// differs from the lead as the list holds it), the updated copy of the lead, the one PATCH
// and the recovery case post, and the pane's short text of a failure.

#include "core/app_error.h"
#include "features/leads/models/lead.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

// The recovery case values the form holds.
struct LeadRecoveryState
{
    QString stage = QStringLiteral("INITIAL_DISCUSSION");
    bool sendToBackend = false;
};

// What the edit form holds, started from a lead.
struct LeadEditValues
{
    QString name;
    QString phone;          // "Phone": the number calls go to
    QString alternatePhone; // "Alternate phone": the other number
    QString email;
    QString companyName;
    QString city;
    QString state;
    QString pincode;
    QString remarks;
    QString clientType;
    std::optional<QString> occupation;
    std::optional<QString> leadCategory; // upper-cased
    std::optional<qint64> rating;
    std::optional<QString> source;
    QString status;
    QStringList products; // canonical codes
    // The lead's recovery case as loaded (none stored gives the defaults); none while it is
    // unknown (not loaded, or the load failed).
    std::optional<LeadRecoveryState> recovery;
    std::optional<qint64> associateId;
    std::optional<QString> associateName;
    std::optional<qint64> assignedTlId;
    std::optional<qint64> assignedUserId;
    QList<QJsonObject> tls;       // "id", "username"
    QList<QJsonObject> assignees; // "id", "username", "team_leader_id", "lms_role"
    bool listsLoaded = false;

    static LeadEditValues fromLead(const Lead &lead);

    bool holds(const QString &product) const { return products.contains(product); }
    // The assignee rule: the user becomes the assigned user and, when a TL is known for
    // them, their TL the assigned TL (added to the TL list from the assignees when missing).
    void pickAssignee(qint64 userId);
};

// One item of an id drop-down.
struct LeadIdItem
{
    qint64 id = 0;
    QString text;
    bool operator==(const LeadIdItem &) const = default;
};

namespace lead_edit_save {

inline const QString kRecovery = QStringLiteral("RECOVERY");
inline const QString kPreIpo = QStringLiteral("UL_PRE_IPO");

// The items of an id drop-down: each map with a readable id once, then the current id with
// its name ("Unknown" without one) when no map has it.
QList<LeadIdItem> idItems(const QList<QJsonObject> &users, std::optional<qint64> currentId,
                          const std::optional<QString> &currentName);

struct PhoneErrors
{
    std::optional<QString> phone;     // under "Phone"
    std::optional<QString> alternate; // under "Alternate phone"

    // The one a snack bar shows: "Phone"'s, else the other's.
    std::optional<QString> first() const { return phone ? phone : alternate; }
};
// None for a converted lead.
PhoneErrors phoneErrors(const Lead &lead, const LeadEditValues &values);

// Same length and equal once sorted.
bool listEquals(QStringList a, QStringList b);

// The keys that differ from the lead, with the values to send.
QJsonObject changes(const Lead &lead, const LeadEditValues &values);

// The lead as the server holds it after the form's values were accepted.
Lead updatedLead(const Lead &lead, const LeadEditValues &values);

// A failure as the pane shows it: "Exception: " removed; of a JSON object, its first key's
// value (the first element of a non-empty list).
QString serverMessage(const QString &errorText);
QString serverMessage(const std::exception &error);

struct Outcome
{
    bool patched = false;         // the PATCH was accepted (or there was nothing to patch)
    Lead lead;                    // the updated lead when patched
    std::optional<QString> error; // "Save failed: " and the server message
    int status = 0;               // of the failed request
    ErrorKind kind = ErrorKind::Other;
};

// Sends the changes in one PATCH (none when empty), then, when the products hold RECOVERY,
// posts the recovery case with the known stage and flag. An unknown case is loaded first;
// when that fails the case is left alone rather than overwritten with the defaults.
QCoro::Task<Outcome> send(Lead lead, LeadEditValues values, QJsonObject changes);

} // namespace lead_edit_save
