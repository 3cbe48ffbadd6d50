/*
 * Looks for a message in a failed answer's JSON body, then falls back step by step to plainer
 * text. errorText and readableBody both start with answerMessage, which flattens each value with
 * valueText and skips what isServerDump recognises. No state is kept between calls; an empty
 * string means nothing usable was found and sends the caller to its next choice.
 */
#include "core/net/error_text.h"

#include "core/json.h"
#include "core/net/net.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace net {

namespace {

const QString kNonFieldErrors = QStringLiteral("non_field_errors");

// Recurses into lists and drops blank entries before joining, so ["a", ["b", ""]] reads "a, b"
// with no stray comma.
QString valueText(const QJsonValue &v)
{
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue &entry : v.toArray()) {
            const QString part = valueText(entry);
            if (!part.isEmpty())
                parts << part;
        }
        return parts.join(QStringLiteral(", "));
    }
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return json::text(v).trimmed();
}

// An error page or a stack trace that a server put into a JSON field.
bool isServerDump(const QString &text)
{
    if (text.contains(QLatin1String("Traceback (most recent call last)")))
        return true;
    // The size test comes first because front() and at(1) need characters to read. "<p>" goes on
    // to count as markup, while "< 5 > 3" stays text because a space follows the bracket.
    if (text.size() < 3 || text.front() != QLatin1Char('<') || !text.contains(QLatin1Char('>')))
        return false;
    const QChar second = text.at(1);
    return second.isLetter() || second == QLatin1Char('!') || second == QLatin1Char('/') ||
           second == QLatin1Char('?');
}

} // namespace

QStringList errorKeys()
{
    return {QStringLiteral("error"), QStringLiteral("detail"), QStringLiteral("message"),
            kNonFieldErrors};
}

QString answerMessage(const QByteArray &body, const QStringList &keys)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject answer = doc.object();
    for (const QString &key : keys) {
        QJsonValue value = answer.value(key);
        if (key == kNonFieldErrors && value.isArray())
            value = value.toArray().isEmpty() ? QJsonValue() : value.toArray().first();
        const QString text = valueText(value);
        // A blank or dumped value does not end the search: {"error": "", "detail": "Not found"}
        // yields "Not found".
        if (!text.isEmpty() && !isServerDump(text))
            return text;
    }
    return {};
}

QString readableBody(const QByteArray &body, int limit)
{
    const QString message = answerMessage(body);
    if (!message.isEmpty())
        return message;
    const QString text = QString::fromUtf8(body).trimmed();
    // The empty test must precede front(). The brace and bracket tests stop JSON that gave no
    // message, such as {"code": 5}, from being shown raw.
    if (text.isEmpty() || text.size() > limit || text.contains(QLatin1Char('\n')) ||
        isServerDump(text) || text.front() == QLatin1Char('{') || text.front() == QLatin1Char('['))
        return {};
    return text;
}

QString errorText(const Response &response, const QString &fallback, const QStringList &keys)
{
    const QString message = answerMessage(response.body, keys);
    if (!message.isEmpty())
        return message;
    if (!fallback.isEmpty())
        return fallback;
    return QStringLiteral("Request failed (%1)").arg(response.status);
}

QString unsentText(Typed typed)
{
    const QString text =
        QStringLiteral("Could not reach the server. Check your connection and try again.");
    return typed == Typed::Kept ? text + QStringLiteral(" What you typed is kept.") : text;
}

} // namespace net
