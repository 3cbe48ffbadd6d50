#pragma once

// Fixed choice lists of the onboarding forms and the rules that read a server value into one
// of them.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace lms_onboarding_choices {

// The 41 occupations, in their fixed order (every onboarding form).
const QStringList &occupations();
// "SELF" first, then the 15 other relations (every onboarding form).
const QStringList &relations();
// "How did you hear about us?" (both forms).
const QStringList &howHeard();
// "Individual", "Non Individual".
const QStringList &categories();
// Sub-categories of a category; empty for anything but the two categories.
QStringList subCategories(const QString &category);
// Associate form only.
const QStringList &clientManagements();
const QStringList &grades();

// A drop-down's items: {"id": n, "value": label}, numbered from 1 in the list's order.
QVariantList numbered(const QStringList &labels);

// The entry equal to the value's text (trimmed, any case), written as the list writes it; none
// for a blank or unmatched value.
std::optional<QString> pick(const QStringList &list, const QVariant &value);
// An integer as it is, otherwise the value's text read as a whole number; none otherwise.
std::optional<qint64> asId(const QVariant &value);
// The value's trimmed text; empty for a null value.
QString textOf(const QVariant &value);
// Whitespace and "-" removed, then one leading "+91", then one leading "0".
QString cleanPhone(const QString &text);
// A choice as its body code: lower case, blanks as "_" ("Non Individual" -> "non_individual").
std::optional<QString> bodyCode(const std::optional<QString> &choice);

} // namespace lms_onboarding_choices
