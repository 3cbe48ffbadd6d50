#pragma once

// What the approver pick may offer: the server's approvers only, never the person who submits
// the deal (maker is not checker), and the "OR" mode only where the server allows it.

#include <QJsonObject>
#include <QString>

struct RecoveryApprovalPick;

namespace recovery_approval_rules {

// The options without the submitter in "fixed", in "others" or as "default_third". A person is the
// submitter when it carries "is_me": true or its "username" equals username (case ignored).
QJsonObject withoutSubmitter(QJsonObject options, const QString &username);

// True only when the options say "allow_or": true.
bool orAllowed(const QJsonObject &options);

// Empty when the pick may be sent with these options, else the message to show.
QString pickProblem(const RecoveryApprovalPick &pick, const QJsonObject &options);

} // namespace recovery_approval_rules
