#pragma once

// Indian bank names offered in bank pickers, and the canonical account type of a bank record.

#include <QStringList>

class QJsonValue;

namespace indian_banks {

// The built-in names in their stored order (public sector, private, small finance, payments,
// foreign, co-operative and regional rural banks).
const QStringList &builtInBankNames();
// "Saving" and "Current".
const QStringList &accountTypes();

// "Saving" or "Current" when the trimmed text equals one of them (or "savings") ignoring case;
// otherwise the trimmed text. Null gives empty text.
QString canonicalAccountType(const QString &text);
QString canonicalAccountType(const QJsonValue &value);

// The built-in names followed by `names`: trimmed, blanks dropped, the first form of each name
// kept (compared in lower case, so a built-in name wins), sorted by the lower-case form.
QStringList mergeBankNames(const QStringList &names);

} // namespace indian_banks
