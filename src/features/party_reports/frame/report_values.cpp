/*
 * Reads the JSON values of report rows into display text, export cells and party ids. amountOf is
 * the one reader of amounts: money and exportAmount both go through it, so the screen and the
 * exports agree on what counts as an amount. The functions keep no report data between calls; a
 * value that cannot be read comes back as its text, a dash or an empty result.
 */
#include "features/party_reports/frame/report_values.h"

#include "core/export/xl_sheet.h"
#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"

#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace party_reports {

QString textOf(const QJsonValue &value)
{
    return json::text(value);
}

// Commas are dropped wherever they stand before the pattern is tried, so "1,23,456.50" reads as
// 123456.5, while "12 kg" and "" give none.
std::optional<double> amountOf(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble())
                                               : std::nullopt;
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    static const QRegularExpression plain(QStringLiteral("^[-+]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

QString money(const QJsonValue &value)
{
    const std::optional<double> amount = amountOf(value);
    return amount ? currency_format::formatInrSymbol(*amount) : textOf(value);
}

QVariant exportAmount(const QJsonValue &value)
{
    const std::optional<double> amount = amountOf(value);
    if (!amount)
        return QVariant();
    const std::optional<double> exact = currency_format::exactRupees(*amount);
    return exact ? QVariant(*exact) : QVariant();
}

QVariant exportCode(const QJsonValue &value)
{
    return QVariant::fromValue(XlCell::fromText(textOf(value)));
}

QVariant exportPlain(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers below 1e15 are exact in a double and fit qint64, so 42.0 leaves as the
        // integer 42 while 42.5 stays a double. The range is tested before the cast, which is
        // undefined for values too large.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QVariant(qint64(d));
        return QVariant(d);
    }
    return value.isString() ? QVariant(value.toString()) : QVariant();
}

QString lastPaymentPart(const QJsonValue &value, const QString &pattern)
{
    const QString text = date_utils::formatIst(value, pattern);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString lastPaymentText(const QJsonValue &value)
{
    const QString raw = textOf(value).trimmed();
    if (raw.isEmpty())
        return QStringLiteral("-");
    const QString text = date_utils::formatIst(value, QStringLiteral("dd-MM-yy, hh:mm a"));
    return text.isEmpty() ? raw : text;
}

QString fromLabel(const QJsonValue &fromType)
{
    const QString code = fromType.isString() ? fromType.toString() : QString();
    if (code == QLatin1String("BUY"))
        return QStringLiteral("From Buy");
    if (code == QLatin1String("BUY AND SALE"))
        return QStringLiteral("From Buy and Sale");
    return QStringLiteral("From Sale");
}

// The codes match by exact case. The delivery drop-down of the report screen repeats three of
// these labels, so change both together.
QString deliveryLabel(const QJsonValue &code)
{
    const QString text = textOf(code);
    if (text == QLatin1String("IN_PROCESS"))
        return QStringLiteral("In Process");
    if (text == QLatin1String("DELIVERED"))
        return QStringLiteral("Delivered");
    if (text == QLatin1String("CANCELLED"))
        return QStringLiteral("Cancelled");
    if (text == QLatin1String("RE_PUNCH"))
        return QStringLiteral("Re-Punch");
    if (text == QLatin1String("RECEIVED_IN_DP"))
        return QStringLiteral("Share Received in DP");
    return text;
}

std::optional<qint64> partyIdOf(const QJsonValue &value)
{
    qint64 id = 0;
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Written as a negation so that NaN fails too; 9e15 is below 2^53, up to which a double
        // holds whole numbers exactly.
        if (!(std::floor(d) == d && d > 0 && d < 9e15))
            return std::nullopt;
        id = qint64(d);
    } else if (value.isString()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
        const QString text = value.toString().trimmed();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        // Fifteen digits cannot overflow qint64; "007" gives 7, while "0" and values of other
        // types end as 0 and are refused below.
        id = text.toLongLong();
    }
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace party_reports
