#include "features/org/services/org_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace org_json {

QByteArray orderedObject(const QList<QPair<QString, QJsonValue>> &entries)
{
    QByteArray out("{");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i)
            out += ',';
        // Each key and value written by Qt inside a one-element array, brackets cut off.
        const QByteArray key =
            QJsonDocument(QJsonArray{entries[i].first}).toJson(QJsonDocument::Compact);
        const QByteArray value =
            QJsonDocument(QJsonArray{entries[i].second}).toJson(QJsonDocument::Compact);
        out += key.mid(1, key.size() - 2) + ':' + value.mid(1, value.size() - 2);
    }
    out += '}';
    return out;
}

} // namespace org_json
