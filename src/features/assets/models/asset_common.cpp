/*
 * Holds the asset code lists, turns codes into labels, icons and colours, and reads loosely typed
 * JSON values. The lookups accept unknown codes and answer with a general label, icon or colour
 * instead of failing. The JSON helpers do likewise: text() brings strings, numbers and booleans to
 * one form, and the date functions build on it.
 */
#include "features/assets/models/asset_common.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace asset_common {

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. The same goes for the two lists below.
const QStringList &categoryCodes()
{
    static const QStringList codes{
        QStringLiteral("LAPTOP"),     QStringLiteral("DESKTOP"),   QStringLiteral("MONITOR"),
        QStringLiteral("MOBILE"),     QStringLiteral("PERIPHERAL"), QStringLiteral("FURNITURE"),
        QStringLiteral("VEHICLE"),    QStringLiteral("SOFTWARE_LICENSE"), QStringLiteral("OTHER")};
    return codes;
}

const QStringList &statusCodes()
{
    static const QStringList codes{QStringLiteral("IN_STOCK"),     QStringLiteral("ASSIGNED"),
                                   QStringLiteral("RETURNED"),     QStringLiteral("UNDER_REPAIR"),
                                   QStringLiteral("REPAIRED"),     QStringLiteral("RETIRED"),
                                   QStringLiteral("LOST")};
    return codes;
}

const QStringList &conditionCodes()
{
    static const QStringList codes{QStringLiteral("NEW"), QStringLiteral("GOOD"),
                                   QStringLiteral("FAIR"), QStringLiteral("DAMAGED")};
    return codes;
}

// SOFTWARE_LICENSE becomes "Software License". Only the letters after the first of each piece are
// changed, so a lower-case first letter stays as it is.
QString assetLabel(const QString &code)
{
    if (code.isEmpty())
        return code;
    QStringList pieces;
    for (const QString &piece : code.split(QLatin1Char('_'))) {
        // Two underscores in a row give an empty piece, which is kept and shows as two spaces in
        // the label.
        if (piece.isEmpty())
            pieces << piece;
        else
            pieces << piece.left(1) + piece.mid(1).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

// NEW is also a condition code, for which assetLabel gives "New"; request types therefore need
// this function of their own. A type other than these three gets the general label.
QString assetRequestTypeLabel(const QString &code)
{
    if (code == u"NEW")
        return QStringLiteral("Ask for Asset");
    if (code == u"RETURN")
        return QStringLiteral("Return Asset");
    if (code == u"REPAIR")
        return QStringLiteral("Repair Request");
    return assetLabel(code);
}

QString assetCategoryIcon(const QString &code)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("LAPTOP"), QStringLiteral("laptop_mac")},
        {QStringLiteral("DESKTOP"), QStringLiteral("desktop_windows")},
        {QStringLiteral("MONITOR"), QStringLiteral("monitor")},
        {QStringLiteral("MOBILE"), QStringLiteral("smartphone")},
        {QStringLiteral("PERIPHERAL"), QStringLiteral("keyboard_alt")},
        {QStringLiteral("FURNITURE"), QStringLiteral("chair")},
        {QStringLiteral("VEHICLE"), QStringLiteral("directions_car")},
        {QStringLiteral("SOFTWARE_LICENSE"), QStringLiteral("vpn_key")},
    };
    // OTHER has no entry of its own and shares this icon with unknown codes.
    return icons.value(code, QStringLiteral("devices_other"));
}

QString assetStatusIcon(const QString &code)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("IN_STOCK"), QStringLiteral("inventory_2")},
        {QStringLiteral("ASSIGNED"), QStringLiteral("location_history")},
        {QStringLiteral("RETURNED"), QStringLiteral("assignment_return")},
        {QStringLiteral("UNDER_REPAIR"), QStringLiteral("build_circle")},
        {QStringLiteral("REPAIRED"), QStringLiteral("handyman")},
        {QStringLiteral("RETIRED"), QStringLiteral("do_not_disturb_on")},
        {QStringLiteral("LOST"), QStringLiteral("report_gmailerrorred")},
    };
    return icons.value(code, QStringLiteral("help_outline"));
}

QColor assetStatusTint(const QString &code)
{
    static const QHash<QString, QRgb> tints{
        {QStringLiteral("IN_STOCK"), 0xFF004B93},     {QStringLiteral("ASSIGNED"), 0xFF0E9F6E},
        {QStringLiteral("RETURNED"), 0xFF7C3AED},     {QStringLiteral("UNDER_REPAIR"), 0xFFB45309},
        {QStringLiteral("REPAIRED"), 0xFF0D9488},     {QStringLiteral("RETIRED"), 0xFF64748B},
        {QStringLiteral("LOST"), 0xFFDC2626},
    };
    // The values carry their alpha in the top byte, which fromRgba keeps. An unknown code gets the
    // same colour as RETIRED.
    return QColor::fromRgba(tints.value(code, 0xFF64748B));
}

// True only for a photos array that is there and empty. A missing or null field, or one of another
// type, gives false, so an asset whose photos were not sent is not reported as having none.
bool assetHasNoPhoto(const QJsonObject &asset)
{
    const QJsonValue photos = asset.value(QStringLiteral("photos"));
    return photos.isArray() && photos.toArray().isEmpty();
}

// Null, a missing value, an array and an object all give an empty string, which callers cannot
// tell from a real empty text.
QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A whole number is written without a fraction or exponent: 1500000 stays "1500000", where
        // the 'g' format would switch to an exponent for long enough numbers. 12.5 goes on to the
        // line below.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Takes a number or a string holding one, so " 1250.50 " gives 1250.5. Anything unreadable gives
// 0, the same as a true zero.
double decimal(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// Cuts a timestamp at its T and formats the day as written, with no time zone conversion. A part
// that is not an ISO date is returned unformatted, and an empty value stays empty.
QString assetDate(const QJsonValue &value)
{
    const QString s = text(value);
    const QString part = s.section(QLatin1Char('T'), 0, 0);
    const QDate d = QDate::fromString(part, Qt::ISODate);
    if (!d.isValid())
        return part;
    // The fixed English locale keeps the month names from following the user's system.
    return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
}


std::optional<int> assetWaitingDays(const QJsonValue &value)
{
    const auto offset = date_utils::istDayOffset(date_utils::parseMoment(text(value)));
    if (!offset)
        return std::nullopt;
    // The sign is turned round: an offset of -3 gives 3, and a positive offset gives a negative
    // count. No offset gives no value, which is different from 0.
    return -*offset;
}

// Keeps the objects in their order and counts the rest. The count is added to *skipped and never
// reset, so the caller sets it to its start value and may sum over several arrays. The pointer
// must not be null once an item is not an object.
QList<QJsonObject> objectsOf(const QJsonArray &items, int *skipped)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : items) {
        if (v.isObject())
            out.append(v.toObject());
        else
            ++*skipped;
    }
    return out;
}

} // namespace asset_common
