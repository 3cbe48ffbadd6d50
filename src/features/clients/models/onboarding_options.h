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

// Puts into lists each readable list of got that keeps an option; returns how many unreadable
// options were left out.
inline int mergeReadable(QVariantMap &lists, const QVariantMap &got)
{
    int skipped = 0;
    const QVariantMap server = readableLists(got, skipped);
    for (auto it = server.cbegin(); it != server.cend(); ++it) {
        if (!it.value().toList().isEmpty())
            lists.insert(it.key(), it.value());
    }
    return skipped;
}

} // namespace onboarding_options
