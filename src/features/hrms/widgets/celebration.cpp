/*
 * Turns the dashboard's announcements JSON into one Celebration per person and derives what the
 * card shows. celebrationsFrom() walks the kinds in table order and groups rows by person, so a
 * person's first occasion is the primary one: it sets headline, colours and card key, while later
 * ones add to title(), emoji() and alsoToday(). Values are read from the stored rows at each call,
 * and nothing is cached.
 */
#include "features/hrms/widgets/celebration.h"

#include <QHash>
#include <QVariant>

namespace celebration_kind {

// Joiner leaves the switch for the return below it, so every path yields a value; without a
// default label a compiler can still warn about a kind not handled. The other lookups have the
// same shape.
QString listKey(CelebrationKind kind)
{
    switch (kind) {
    case CelebrationKind::Birthday: return QStringLiteral("birthdays");
    case CelebrationKind::Anniversary: return QStringLiteral("work_anniversaries");
    case CelebrationKind::Joiner: break;
    }
    return QStringLiteral("new_joiners");
}

QString wire(CelebrationKind kind)
{
    switch (kind) {
    case CelebrationKind::Birthday: return QStringLiteral("BIRTHDAY");
    case CelebrationKind::Anniversary: return QStringLiteral("ANNIVERSARY");
    case CelebrationKind::Joiner: break;
    }
    return QStringLiteral("JOINER");
}

QString title(CelebrationKind kind)
{
    switch (kind) {
    case CelebrationKind::Birthday: return QStringLiteral("Birthday");
    case CelebrationKind::Anniversary: return QStringLiteral("Work Anniversary");
    case CelebrationKind::Joiner: break;
    }
    return QStringLiteral("New Joiner");
}

QString emoji(CelebrationKind kind)
{
    switch (kind) {
    case CelebrationKind::Birthday: return QStringLiteral("🎂");
    case CelebrationKind::Anniversary: return QStringLiteral("🎊");
    case CelebrationKind::Joiner: break;
    }
    return QStringLiteral("👋");
}

QColor accent(CelebrationKind kind)
{
    switch (kind) {
    case CelebrationKind::Birthday: return QColor::fromRgba(0xFFEC4899);
    case CelebrationKind::Anniversary: return QColor::fromRgba(0xFFF59E0B);
    case CelebrationKind::Joiner: break;
    }
    return QColor::fromRgba(0xFF00B853);
}

} // namespace celebration_kind

namespace {

// A JSON value as text; empty for absent and null.
QString textOf(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    const QVariant v = value.toVariant();
    // A whole number held as a double keeps one decimal, so 5.0 becomes "5.0" and 2.5 stays "2.5";
    // one held as an integer falls through to "5".
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) + QStringLiteral(".0")
                              : QString::number(d);
    }
    return v.toString();
}

QList<QColor> colours(std::initializer_list<QRgb> list)
{
    QList<QColor> out;
    for (QRgb c : list)
        out << QColor::fromRgba(c);
    return out;
}

} // namespace

// The list must not be empty, because kind() and person() read its first entry without a test.
// celebrationsFrom() meets this: it creates a key only together with a row.
Celebration::Celebration(QList<Occasion> occasions) : m_occasions(std::move(occasions))
{
    Q_ASSERT(!m_occasions.isEmpty());
}

// Does not fall back to username as seenKeys() does: a person known only by username has an empty
// code, and canWish() is false.
QString Celebration::employeeCode() const
{
    return textOf(person().value(QStringLiteral("employee_code")));
}

// An absent or non-object value becomes an empty object, so its readers return no reactions, no
// own reaction and 0 comments.
QJsonObject Celebration::wishes() const
{
    return person().value(QStringLiteral("wishes")).toObject();
}

QJsonArray Celebration::reactions() const
{
    return wishes().value(QStringLiteral("reactions")).toArray();
}

std::optional<QString> Celebration::myReaction() const
{
    const QJsonValue mine = wishes().value(QStringLiteral("my_reaction"));
    if (!mine.isString())
        return std::nullopt;
    return mine.toString();
}

int Celebration::commentCount() const
{
    return wishes().value(QStringLiteral("comment_count")).toInt(0);
}

// Uses the first anniversary wherever it stands in the list. Going through text accepts numbers
// and strings alike: " 5 " gives 5. Text that is no whole number gives 0, as does having no
// anniversary.
int Celebration::years() const
{
    for (const Occasion &o : m_occasions) {
        if (o.kind != CelebrationKind::Anniversary)
            continue;
        bool ok = false;
        const int n = textOf(o.row.value(QStringLiteral("years"))).trimmed().toInt(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QString Celebration::title() const
{
    QStringList parts;
    for (const Occasion &o : m_occasions)
        parts << celebration_kind::title(o.kind);
    return parts.join(QStringLiteral(" & "));
}

QString Celebration::emoji() const
{
    QStringList parts;
    for (const Occasion &o : m_occasions)
        parts << celebration_kind::emoji(o.kind);
    return parts.join(QLatin1Char(' '));
}

// For an anniversary this is the bare number, and headlineUnit() supplies its word: "1" with
// "Year", "3" with "Years".
QString Celebration::headline() const
{
    switch (kind()) {
    case CelebrationKind::Birthday: return QStringLiteral("Happy Birthday");
    case CelebrationKind::Anniversary: return QString::number(years());
    case CelebrationKind::Joiner: break;
    }
    return QStringLiteral("Welcome aboard");
}

QString Celebration::headlineUnit() const
{
    if (kind() != CelebrationKind::Anniversary)
        return {};
    return years() == 1 ? QStringLiteral("Year") : QStringLiteral("Years");
}

QStringList Celebration::alsoToday() const
{
    QStringList lines;
    // Starts at 1 because the first occasion already is the headline.
    for (qsizetype i = 1; i < m_occasions.size(); ++i) {
        const CelebrationKind k = m_occasions[i].kind;
        QString text;
        switch (k) {
        case CelebrationKind::Birthday: text = QStringLiteral("Happy Birthday"); break;
        case CelebrationKind::Anniversary:
            text = QString::number(years()) + (years() == 1 ? QStringLiteral(" year") : QStringLiteral(" years"))
                + QStringLiteral(" at Brevanta");
            break;
        case CelebrationKind::Joiner: text = QStringLiteral("First day today"); break;
        }
        lines << celebration_kind::emoji(k) + QStringLiteral("  ") + text;
    }
    return lines;
}

QList<QColor> Celebration::confetti() const
{
    switch (kind()) {
    case CelebrationKind::Birthday:
        return colours({0xFFEC4899, 0xFFF9A8D4, 0xFFFBBF24, 0xFF7DB6F0, 0xFFA78BFA});
    case CelebrationKind::Anniversary:
        return colours({0xFFF59E0B, 0xFFFCD34D, 0xFFF87171, 0xFF7DB6F0, 0xFFFBCFE8});
    case CelebrationKind::Joiner: break;
    }
    return colours({0xFF34D399, 0xFFA7F3D0, 0xFFFBBF24, 0xFF7DB6F0, 0xFFF9A8D4});
}

QList<QColor> Celebration::washes() const
{
    switch (kind()) {
    case CelebrationKind::Birthday: return colours({0xFFF7B6C2, 0xFFFBD5DC, 0xFFD6E7F7});
    case CelebrationKind::Anniversary: return colours({0xFFF4A9A0, 0xFFFAD3D8, 0xFFD6E7F7});
    case CelebrationKind::Joiner: break;
    }
    return colours({0xFF9EDCBB, 0xFFCFEEDF, 0xFFD6E7F7});
}

// A birthday key carries the year passed in and an anniversary key the years served, so the next
// one gets a new key. For code 17, year 2030 and 3 years served: "b:17:2030", "a:17:3", "j:17".
QStringList Celebration::seenKeys(int year) const
{
    QJsonValue code = person().value(QStringLiteral("employee_code"));
    if (code.isNull() || code.isUndefined())
        code = person().value(QStringLiteral("username"));
    const QString id = textOf(code);
    QStringList keys;
    for (const Occasion &o : m_occasions) {
        switch (o.kind) {
        case CelebrationKind::Birthday:
            keys << QStringLiteral("b:%1:%2").arg(id).arg(year);
            break;
        case CelebrationKind::Anniversary:
            keys << QStringLiteral("a:%1:%2").arg(id).arg(years());
            break;
        case CelebrationKind::Joiner: keys << QStringLiteral("j:") + id; break;
        }
    }
    return keys;
}

QString Celebration::cardKey() const
{
    return employeeCode() + QLatin1Char(':') + celebration_kind::wire(kind());
}

// Hue, saturation and alpha stay, which turns a bright accent into a dark shade of itself for text
// on a pale tint.
QColor Celebration::ink(const QColor &color)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), 0.34, hsl.alphaF());
}

QList<Celebration> celebrationsFrom(const QJsonValue &announcements)
{
    const QJsonObject source = announcements.toObject();
    QStringList keys;
    QHash<QString, QList<Occasion>> byKey;
    // This order decides which occasion becomes the primary one: a birthday goes before an
    // anniversary, and both go before a first day.
    for (CelebrationKind kind : celebration_kind::all) {
        for (const QJsonValue &value : source.value(celebration_kind::listKey(kind)).toArray()) {
            const QJsonObject row = value.toObject();
            QJsonValue id = row.value(QStringLiteral("employee_code"));
            if (id.isNull() || id.isUndefined())
                id = row.value(QStringLiteral("username"));
            QString key = textOf(id);
            // Rows without an id must not merge into one person. Each takes the number of keys so
            // far, "?2" after two people, and adding that key raises the number for the next.
            if (key.isEmpty())
                key = QLatin1Char('?') + QString::number(keys.size());
            if (!byKey.contains(key))
                keys << key;
            byKey[key].append({kind, row});
        }
    }
    QList<Celebration> out;
    // Goes through keys because a QHash has no defined order.
    for (const QString &key : keys)
        out.append(Celebration(byKey.value(key)));
    return out;
}
