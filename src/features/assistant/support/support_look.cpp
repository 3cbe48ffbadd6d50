#include "features/assistant/support/support_look.h"

QString supportAgo(const std::optional<QDateTime> &at, const QDateTime &now)
{
    if (!at)
        return {};
    const qint64 s = at->secsTo(now);
    if (s < 60)
        return QStringLiteral("just now");
    if (s < 3600)
        return QStringLiteral("%1m ago").arg(s / 60);
    if (s < 86400)
        return QStringLiteral("%1h ago").arg(s / 3600);
    if (s < 7 * 86400)
        return QStringLiteral("%1d ago").arg(s / 86400);
    return at->toLocalTime().toString(QStringLiteral("dd-MM-yyyy"));
}
