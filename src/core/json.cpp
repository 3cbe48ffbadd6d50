#include "core/json.h"

#include "core/app_error.h"
#include "core/utils/date_utils.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace json {

namespace {

// Whole numbers keep every digit (a 16-digit account number must not turn into "1.23e+15");
// QJsonValue holds integer literals exactly, so toInteger() gives them back unchanged.
QString numberText(const QJsonValue &v)
{
    const double d = v.toDouble();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
        return QString::number(v.toInteger(static_cast<qint64>(d)));
    return QString::number(d, 'g', 15);
}

} // namespace

QString text(const QJsonValue &v, const QString &fallback)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return numberText(v);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return fallback;
    }
}

QString text(const QJsonObject &o, const QString &key, const QString &fallback)
{
    return text(o.value(key), fallback);
}

std::optional<double> parsePlainNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^([+-]?\\d{1,18})(?:\\.0*)?$"));
    const QRegularExpressionMatch m = whole.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> parseNumber(const QString &raw)
{
    QString s = raw.trimmed();
    s.remove(QChar(0x20B9)); // rupee sign
    s.remove(QStringLiteral("Rs."));
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    return parsePlainNumber(s);
}

std::optional<double> optDecimal(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return parseNumber(v.toString());
    return std::nullopt;
}

std::optional<double> optDecimal(const QJsonObject &o, const QString &key)
{
    return optDecimal(o.value(key));
}

double decimal(const QJsonObject &o, const QString &key, double fallback)
{
    return optDecimal(o, key).value_or(fallback);
}

std::optional<qint64> optInteger(const QJsonValue &v)
{
    const auto d = optDecimal(v);
    if (!d || std::fabs(*d) > 9.0e15)
        return std::nullopt;
    if (*d != std::floor(*d))
        return std::nullopt;
    return static_cast<qint64>(*d);
}

std::optional<qint64> optInteger(const QJsonObject &o, const QString &key)
{
    return optInteger(o.value(key));
}

qint64 integer(const QJsonObject &o, const QString &key, qint64 fallback)
{
    return optInteger(o, key).value_or(fallback);
}

std::optional<bool> optBoolean(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"1" || s == u"yes" || s == u"y")
            return true;
        if (s == u"false" || s == u"0" || s == u"no" || s == u"n")
            return false;
    }
    return std::nullopt;
}

bool boolean(const QJsonObject &o, const QString &key, bool fallback)
{
    return optBoolean(o.value(key)).value_or(fallback);
}

QDateTime dateTime(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Values beyond year 5138 in seconds are taken as milliseconds.
        const qint64 ms =
            std::fabs(d) > 1e11 ? static_cast<qint64>(d) : static_cast<qint64>(d * 1000.0);
        return date_utils::fromEpochMs(ms);
    }
    if (!v.isString())
        return {};
    return date_utils::parseMoment(v.toString());
}

QDateTime dateTime(const QJsonObject &o, const QString &key)
{
    return dateTime(o.value(key));
}

QDate date(const QJsonValue &v)
{
    if (!v.isString())
        return dateTime(v).date();
    const QString s = v.toString().trimmed();
    if (s.size() < 10)
        return {};
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDate date(const QJsonObject &o, const QString &key)
{
    return date(o.value(key));
}

QJsonObject object(const QJsonObject &o, const QString &key)
{
    return o.value(key).toObject();
}

QJsonArray array(const QJsonObject &o, const QString &key)
{
    return o.value(key).toArray();
}

QJsonValue parse(const QByteArray &body)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || doc.isNull())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

QJsonObject parseObject(const QByteArray &body)
{
    const QJsonValue v = parse(body);
    if (!v.isObject())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    return v.toObject();
}

std::optional<QJsonObject> optObject(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

QList<QJsonObject> objects(const QJsonValue &v)
{
    QList<QJsonObject> out;
    if (!v.isArray())
        return out;
    const QJsonArray items = v.toArray();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            out.append(item.toObject());
    }
    return out;
}

} // namespace json
