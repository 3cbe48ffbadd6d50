#pragma once

// JSON written with single quotes.

#include <QJsonDocument>
#include <QJsonObject>

inline QJsonObject jobj(const char *singleQuoted)
{
    QByteArray text(singleQuoted);
    text.replace('\'', '"');
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        qFatal("bad test JSON: %s", singleQuoted);
    return doc.object();
}
