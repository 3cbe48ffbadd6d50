#pragma once

// The employee document vault's records as its screens read them: lenient ids, the document
// type table with its groups and icons, the labels the server gives the types, the groups a
// board shows, and the small texts shared by every vault screen.

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace document_vault {

// An integer as is; any other value read as decimal text; 0 when that fails.
qint64 idOf(const QJsonValue &value);
// The type's icon (Material name).
QString typeIcon(const QString &code);

using Labels = QList<QPair<QString, QString>>; // code -> label, in the server's order
// The payload's "types": a code listed twice keeps its first place and its last label.
Labels labelsOf(const QJsonValue &types);
QString labelFor(const Labels &labels, const QString &code); // the code itself when unlabelled
bool hasCode(const Labels &labels, const QString &code);

struct Group
{
    QString title;
    QColor color;
    QStringList codes; // only the codes the labels hold, in the group's order
};
// Education, Identity, Employment & bank, then "More" when the labels hold other codes.
QList<Group> groupsFor(const Labels &labels);

// The employee's name in the vault's texts: trimmed "full_name", else "username".
QString nameOf(const QJsonObject &employee);
// The list under key as objects (each copied); a missing or null list is empty.
QList<QJsonObject> objects(const QJsonObject &payload, const QString &key);
// A correction's status colour.
QColor statusColor(const QString &status);

inline constexpr qint64 kMaxFileBytes = 10LL * 1024 * 1024;

} // namespace document_vault
