#pragma once

#include <QString>

// The names of the support and assistant actions that the docks and the portal shells show
// (their labels and tooltips).
namespace assistant_texts {

inline QString askAi()
{
    return QStringLiteral("Ask AI");
}

inline QString helpAndSupport()
{
    return QStringLiteral("Help & Support");
}

} // namespace assistant_texts
