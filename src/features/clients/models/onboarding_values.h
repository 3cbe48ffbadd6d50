#pragma once

// Readers of stored onboarding records shared by the onboarding forms.

#include <QString>
#include <QVariantMap>

namespace onboarding_values {

// A stored value shown in a text field: texts and numbers (whole numbers without decimals,
// others with up to `digits` significant digits); null or absent is the empty text. A map, list
// or flag under a text key means the record is not what the form expects: AppError.
QString storedText(const QVariantMap &m, const QString &key, int digits = 15);

} // namespace onboarding_values
