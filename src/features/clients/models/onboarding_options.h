#pragma once

// The onboarding forms' option lists as the server sends them: an entry that was no object
// comes through with neither id nor value, and cannot be chosen.

#include <QVariantList>
#include <QVariantMap>

namespace onboarding_options {

inline bool readable(const QVariant &option)
{
    if (option.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap o = option.toMap();
    return !(o.value(QStringLiteral("id")).isNull() && o.value(QStringLiteral("value")).isNull());
}

// The lists without their unreadable entries; those are counted in skipped.
inline QVariantMap readableLists(const QVariantMap &lists, int &skipped)
{
    QVariantMap out;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        QVariantList kept;
        for (const QVariant &option : it.value().toList()) {
            if (readable(option))
                kept.append(option);
            else
                ++skipped;
        }
        out.insert(it.key(), kept);
    }
    return out;
}

} // namespace onboarding_options
