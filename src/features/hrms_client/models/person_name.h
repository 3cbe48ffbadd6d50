#pragma once

// How people sent by the HRMS server (employees, users, applicants, reviewers: JSON objects with
// "full_name", "username" and often "employee_code") are named, labelled, searched and sorted.
// A person may be absent (std::nullopt); an absent key reads as absent. Nothing here changes
// its input.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace person_name {

using Person = std::optional<QJsonObject>;

// The value's text form, untrimmed; absent and null give the empty text.
QString text(const QJsonValue &value);
// The value's text form, trimmed; absent and null give the empty text.
QString str(const QJsonValue &value);

// The name on show: the trimmed nameKey value, else the trimmed loginKey value, else fallback.
QString personName(const Person &person, const QString &nameKey = QStringLiteral("full_name"),
                   const QString &loginKey = QStringLiteral("username"),
                   const QString &fallback = {});
// The name followed by " (code)" when the person has a non-blank "employee_code".
QString personLabel(const Person &person);
// "full_name username employee_code" (each trimmed), lower-cased; empty for no person.
QString personHaystack(const Person &person);
// The login, only when a full name is what is on show (else the login already is the name).
QString personEmail(const Person &person);
// The name on show, lower-cased.
QString personSortKey(const Person &person);
// One or two upper-case letters from the first and last word of the name, or "?".
QString personInitials(const Person &person);

} // namespace person_name
