#pragma once

// Amounts on the wire: every JSON number of a request body, as written, has at most two
// decimals.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace wire_amounts {

// The numbers in a JSON body written with more than two decimals ("11109.888899999999").
inline QStringList overlong(const QByteArray &body)
{
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w\\\"])-?\\d+\\.\\d{3,}(?:[eE][-+]?\\d+)?"));
    QStringList found;
    // Numbers inside strings ("label": "v1.234") are not amounts: drop the strings first.
    QString text = QString::fromUtf8(body);
    static const QRegularExpression strings(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\""));
    text.replace(strings, QStringLiteral("\"\""));
    auto it = number.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    return found;
}

} // namespace wire_amounts
