/*
 * Turns an employee's JSON record into the texts, banners and colour of a profile page. Field
 * values go through person_name::str() before they are shown, and the banners return an empty
 * string when there is nothing to tell. gaps() lists the missing details, and gapBanner() turns
 * such a list into a sentence with joinNames().
 */
#include "features/hrms_client/models/my_profile_record.h"

#include "features/hrms_client/models/person_name.h"

#include <QDate>
#include <QJsonArray>
#include <QLocale>

namespace {

constexpr QRgb kNotice = 0xFFB45309;
constexpr QRgb kActive = 0xFF0E9F6E;
constexpr QRgb kOther = 0xFF64748B;
constexpr int kMaxContent = 1440;
constexpr int kMargin = 16;
constexpr qsizetype kShownDigits = 4;

} // namespace

QString my_profile::text(const QJsonObject &record, const QString &key)
{
    return person_name::str(record.value(key));
}

QString my_profile::dateText(const QJsonValue &value)
{
    const QString raw = person_name::str(value);
    // Only the part before "T" is parsed, so "2024-03-05T10:00:00" gives "5 Mar 2024" with no time
    // zone shift. Text that is not an ISO date is returned as it came. The C locale keeps the
    // month names English on every system.
    const QDate date = QDate::fromString(raw.section(QLatin1Char('T'), 0, 0), Qt::ISODate);
    if (!date.isValid())
        return raw;
    return QLocale::c().toString(date, QStringLiteral("d MMM yyyy"));
}

QStringList my_profile::gaps(const QJsonObject &record)
{
    // Pairs of record key and the words shown for it; their order is the order in the banner. The
    // emergency contact counts as missing when its phone is.
    static const QList<std::pair<QString, QString>> details{
        {QStringLiteral("phone"), QStringLiteral("phone number")},
        {QStringLiteral("address"), QStringLiteral("address")},
        {QStringLiteral("date_of_birth"), QStringLiteral("date of birth")},
        {QStringLiteral("emergency_contact_phone"), QStringLiteral("emergency contact")},
        {QStringLiteral("bank_account_number"), QStringLiteral("bank account")},
        {QStringLiteral("pan_number"), QStringLiteral("PAN")},
    };
    QStringList out;
    for (const auto &[key, name] : details) {
        if (text(record, key).isEmpty())
            out << name;
    }
    return out;
}

QString my_profile::joinNames(const QStringList &names)
{
    // An empty list gives an empty string, as value(0) falls back to a default. Three names read
    // "phone number, address and PAN".
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

QString my_profile::maskAccount(const QString &number)
{
    if (number.size() <= kShownDigits)
        return number;
    // One bullet per hidden character, so the length stays visible: "123456789" becomes five
    // bullets and "6789". The early return keeps the bullet count positive.
    return QString(number.size() - kShownDigits, QChar(0x2022)) + number.right(kShownDigits);
}

QString my_profile::lines(const QJsonValue &list)
{
    QStringList out;
    // A value that is not an array is read as an empty one and gives an empty text.
    for (const QJsonValue &value : list.toArray()) {
        const QString line = person_name::str(value);
        if (!line.isEmpty())
            out << line;
    }
    return out.join(QLatin1Char('\n'));
}

QString my_profile::onboardingBanner(const QJsonObject &record)
{
    const QString status = text(record, QStringLiteral("onboarding_status"));
    if (status == u"PENDING_REVIEW")
        return QStringLiteral("Your onboarding details are with HR. Until they approve them, what "
                              "you filled in is not on this record yet.");
    // Any status other than the two named counts as unfinished, including one this code does not
    // know; a missing status shows no banner.
    if (!status.isEmpty() && status != u"APPROVED")
        return QStringLiteral("Your onboarding is not finished. HR cannot complete your record "
                              "\u2014 or your salary account \u2014 until it is.");
    return {};
}

QString my_profile::noticeBanner(const QJsonObject &record)
{
    // Only a JSON true counts; a text "true" or the number 1 does not.
    if (record.value(QLatin1String("is_serving_notice")) != QJsonValue(true))
        return {};
    QString out = QStringLiteral("You are serving notice.");
    const QString lastDay = dateText(record.value(QLatin1String("last_working_day")));
    if (!lastDay.isEmpty())
        out += QStringLiteral(" Last working day ") + lastDay + QLatin1Char('.');
    const QJsonValue remaining = record.value(QLatin1String("notice_days_remaining"));
    // Tests for absence rather than for zero, so a remaining count of 0 is still told.
    if (!remaining.isUndefined() && !remaining.isNull())
        out += QLatin1Char(' ') + person_name::str(remaining) + QStringLiteral(" days to go.");
    return out;
}

QString my_profile::gapBanner(const QStringList &gaps)
{
    if (gaps.isEmpty())
        return {};
    return QStringLiteral("HR does not have your ") + joinNames(gaps) +
           QStringLiteral(". Send it to them so the record is complete.");
}

QColor my_profile::statusColor(const QJsonObject &record)
{
    // Notice is tested before the status, so an active employee serving notice gets the notice
    // colour.
    if (record.value(QLatin1String("is_serving_notice")) == QJsonValue(true))
        return QColor::fromRgba(kNotice);
    if (text(record, QStringLiteral("status_display")).toUpper() == u"ACTIVE")
        return QColor::fromRgba(kActive);
    return QColor::fromRgba(kOther);
}

int my_profile::sideMargin(int width)
{
    // 1472 is the widest page with plain margins. Beyond it the content stays 1440 wide and
    // centred: a width of 1600 gives 80 on each side, and the margin grows from 16 without a jump.
    const int centred = kMaxContent + 2 * kMargin;
    return width > centred ? (width - kMaxContent) / 2 : kMargin;
}
