/*
 * Derives the texts that stand for a person, such as name, label, search text and initials, from a
 * JSON object that may be absent. Values pass through str, and so text, which lets a numeric code
 * or a null be read like a string. Label, sort key and initials all start from personName, so a
 * change to its fallback order changes them too.
 */
#include "features/hrms_client/models/person_name.h"

#include <QRegularExpression>

#include <cmath>

namespace person_name {

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers go through qint64 to keep every digit: 1234567 would otherwise print as
        // "1.23457e+06". The bound keeps the cast within range.
        if (d == std::floor(d) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return {};
}

QString str(const QJsonValue &value)
{
    return text(value).trimmed();
}

QString personName(const Person &person, const QString &nameKey, const QString &loginKey,
                   const QString &fallback)
{
    if (!person)
        return fallback;
    // A name of blanks only is trimmed to nothing and falls through to the login.
    const QString name = str(person->value(nameKey));
    if (!name.isEmpty())
        return name;
    const QString login = str(person->value(loginKey));
    if (!login.isEmpty())
        return login;
    return fallback;
}

QString personLabel(const Person &person)
{
    const QString name = personName(person);
    const QString code = person ? str(person->value(QStringLiteral("employee_code"))) : QString();
    return code.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, code);
}

QString personHaystack(const Person &person)
{
    if (!person)
        return {};
    return QStringLiteral("%1 %2 %3")
        .arg(str(person->value(QStringLiteral("full_name"))),
             str(person->value(QStringLiteral("username"))),
             str(person->value(QStringLiteral("employee_code"))))
        .toLower();
}

QString personEmail(const Person &person)
{
    if (!person || str(person->value(QStringLiteral("full_name"))).isEmpty())
        return {};
    return str(person->value(QStringLiteral("username")));
}

QString personSortKey(const Person &person)
{
    return personName(person).toLower();
}

QString personInitials(const Person &person)
{
    // "first.last@host" splits into "first" and "last@host", giving "FL", since "@" is no
    // separator. A single piece gives one letter.
    static const QRegularExpression separators(QStringLiteral("[\\s._-]+"));
    const QStringList pieces = personName(person).split(separators, Qt::SkipEmptyParts);
    // Reached for an absent person, an empty name or one made of separators alone.
    if (pieces.isEmpty())
        return QStringLiteral("?");
    QString initials = pieces.first().left(1);
    if (pieces.size() > 1)
        initials += pieces.last().left(1);
    return initials.toUpper();
}

} // namespace person_name
