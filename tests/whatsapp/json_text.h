#pragma once

// JSON written with single quotes in tests ("{'a': 1}"), read as the JSON text it stands for.

#include <QByteArray>

inline QByteArray jsonText(const char *singleQuoted)
{
    QByteArray text(singleQuoted);
    text.replace('\'', '"');
    return text;
}
