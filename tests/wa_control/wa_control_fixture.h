#pragma once

// JSON written with single quotes.

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QWidget>

inline QJsonObject jobj(const char *singleQuoted)
{
    QByteArray text(singleQuoted);
    text.replace('\'', '"');
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        qFatal("bad test JSON: %s", singleQuoted);
    return doc.object();
}

// The text of the label named name under root, or a marker naming it when there is none.
inline QString labelText(QWidget *root, const QString &name)
{
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
}
