// Planted paths with a record id outside net::recordPath: every line marked "planted" must be
// reported by cmake/check_record_paths.py, and no other line. Never compiled.

void planted(qint64 t, const QString &conversation, int key, const QString &kind)
{
    get(QStringLiteral("/api/crm/leads/%1/").arg(t));                        // planted
    get(QStringLiteral("/whatsapp/conversations/%1/messages/").arg(conversation)); // planted
    get(QStringLiteral("/api/hrms/tasks/") + QString::number(key));          // planted
    get(QStringLiteral("/api/hrms/tasks/") + QString::number(key) + QStringLiteral("/done/")); // planted
    get(QStringLiteral("/leads/") + conversation + QStringLiteral("/notes/")); // planted
    get(QStringLiteral("/leads/") + conversation + QLatin1Char('/'));        // planted
    get(base + QString::number(key) + QStringLiteral("/restore/"));          // planted
    get(QStringLiteral("%1/tickets/%2/").arg(base).arg(t));                   // planted
    get(QStringLiteral("%1/tickets/%2/").arg(base, conversation));            // planted
    get(QStringLiteral("tickets/%1/reply/")                                   // planted
            .arg(QString::number(key)));

    // The right forms pass.
    get(net::recordPath(QStringLiteral("/api/crm/leads/"), t, QStringLiteral("/")));
    get(QStringLiteral("/api/crm/leads/%1/").arg(net::requireId(t)));
    get(QStringLiteral("/documents/") + QString::number(net::requireId(key)) + QLatin1Char('/'));
    get(QStringLiteral("/crm/notifications/") + portalQuery(kind));
    get(QStringLiteral("/templates/") + QString::fromUtf8(QUrl::toPercentEncoding(kind)) + QLatin1Char('/'));
    get(QStringLiteral("/reports/%1/").arg(QStringLiteral("daily")));
    get(QStringLiteral("%1/api/leads/").arg(base));
    label(QStringLiteral("%1/%2").arg(done).arg(total));
    label(QStringLiteral("%1/%2 scorecards").arg(filed, total));
    label(QStringLiteral("%1/5").arg(t));
}
