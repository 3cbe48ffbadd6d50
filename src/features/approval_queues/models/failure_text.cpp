/*
 * Turns failures of a load into plain data and then into text fit for display. fetched catches
 * what the awaited task throws, and readable cuts the message down to its useful part; neither
 * calls the other.
 */
#include "features/approval_queues/models/failure_text.h"

#include "core/app_error.h"
#include "core/widgets/loaded_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace failure_text {

QCoro::Task<Fetched> fetched(QCoro::Task<QVariantMap> asking)
{
    Fetched out;
    try {
        out.record = co_await std::move(asking);
    } catch (const AppError &e) {
        out.failure = e.message();
        out.status = LoadedStateView::statusOf(e);
    } catch (const std::exception &e) {
        // status stays 0 on this path, as the exception is not an AppError and no HTTP status is
        // taken from it.
        out.failure = QString::fromUtf8(e.what());
    }
    co_return out;
}

QString readable(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QStringLiteral("Exception: ")))
        t = t.mid(11);
    const qsizetype brace = t.indexOf(QLatin1Char('{'));
    const qsizetype angle = t.indexOf(QLatin1Char('<'));
    // Only a brace ahead of any tag is tried as JSON, since a later one may belong to an HTML
    // page's styles or scripts. "Exception: 400 {"error":"Bad code"}" becomes "400 Bad code", and
    // "502 <html>" becomes "502".
    if (brace >= 0 && (angle < 0 || brace < angle)) {
        const QJsonObject body = QJsonDocument::fromJson(t.mid(brace).toUtf8()).object();
        for (const char *key : {"error", "detail", "message"}) {
            const QString m = body.value(QLatin1String(key)).toString().trimmed();
            if (!m.isEmpty())
                return t.left(brace).trimmed() + QLatin1Char(' ') + m;
        }
    }
    if (angle >= 0)
        return t.left(angle).trimmed();
    return t;
}

} // namespace failure_text
