#pragma once

// The asset request vocabulary: kinds with their icons and texts, status tints, the subject
// and decision note of a request, and what My assets works out from its lists.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace asset_requests {

QString typeIcon(const QString &kind);
QString reasonLabel(const QString &kind);
QString reasonHint(const QString &kind);
QString consequence(const QString &kind); // empty for an unknown kind
QColor statusTint(const QString &status);
QString statusPill(const QString &status); // "Pending" or the status label

// "LT-014 · ThinkPad", else the category label, else "".
QString subject(const QJsonObject &request);

struct Note
{
    QString text;
    QString icon;
    bool warn = false;
};
// The decision note of a request; empty text when there is none.
Note decisionNote(const QJsonObject &request);
// "Waiting 2 days" for a pending request raised more than a day ago; empty otherwise.
QString waitingText(const QJsonObject &request, bool *late = nullptr);

int pendingCount(const QList<QJsonObject> &requests);
bool pendingOn(const QList<QJsonObject> &requests, const QJsonValue &assetId, const QString &kind);
// Newest "applied_on" first, as text; missing ones last.
QList<QJsonObject> sorted(QList<QJsonObject> requests);

} // namespace asset_requests
