/*
 * Turns the server's statement JSON into the texts, amounts, times and dates that the statement's
 * table and files show. Apart from constant tables and patterns built on first use, the functions
 * keep no state, so they can be called in any order. Amounts pass from num through amt to cell and
 * bal, which gives them one reading and one format. Times and dates that do not read come back as
 * no value, so callers must test before use.
 */
#include "features/accounting/ledger/account_statement.h"

#include "core/json.h"
#include "core/utils/money.h"
#include "core/widgets/entity_search_field.h"
#include "features/accounting/common/book_format.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace statement {

const QList<Kind> &kinds()
{
    static const QList<Kind> all{
        {QStringLiteral("CLIENT"), QStringLiteral("Client"), true},
        {QStringLiteral("VENDOR"), QStringLiteral("Vendor"), true},
        {QStringLiteral("BA"), QStringLiteral("Associate"), true},
        {QStringLiteral("STAMP_DUTY"), QStringLiteral("Stamp Duty"), false},
        {QStringLiteral("TDS"), QStringLiteral("TDS"), false},
    };
    return all;
}

Kind kindOf(const QString &code)
{
    for (const Kind &k : kinds())
        if (k.code == code)
            return k;
    // An unknown code reads as the first kind: kindOf("XYZ") gives Client, which needs a party.
    // The list is a non-empty constant, so first() is valid.
    return kinds().first();
}

bool needsParty(const QString &code)
{
    // These codes must match the flags in kinds(). An unknown code needs no party here, although
    // kindOf would answer Client for it.
    return code == QLatin1String("CLIENT") || code == QLatin1String("VENDOR") ||
           code == QLatin1String("BA");
}

QList<EntityOption> toOptions(const QList<QJsonObject> &parties)
{
    QList<EntityOption> options;
    for (const QJsonObject &p : parties) {
        EntityOption o;
        o.id = json::text(p, QStringLiteral("id"));
        o.name = json::text(p, QStringLiteral("name")).trimmed();
        if (o.name.isEmpty())
            o.name = json::text(p, QStringLiteral("label")).trimmed();
        if (o.name.isEmpty())
            o.name = o.id.trimmed();
        o.code = json::text(p, QStringLiteral("code")).trimmed();
        options.append(o);
    }
    // A stable sort keeps names that differ only in case, or not at all, in the order the server
    // sent them.
    std::stable_sort(options.begin(), options.end(),
                     [](const EntityOption &a, const EntityOption &b) {
                         return a.name.toLower() < b.name.toLower();
                     });
    return options;
}

QString title(const QJsonObject &s)
{
    return json::text(s, QStringLiteral("title")).trimmed();
}

QString periodLine(const QJsonObject &s)
{
    // A first key holding only blanks counts as absent: "period_from" of " " with "from" of
    // "01-04-24" gives "01-04-24".
    const auto either = [&](const char *first, const char *second) {
        const QString a = json::text(s, QString::fromLatin1(first)).trimmed();
        return a.isEmpty() ? json::text(s, QString::fromLatin1(second)).trimmed() : a;
    };
    const QString from = either("period_from", "from");
    const QString to = either("period_to", "to");
    if (from.isEmpty() && to.isEmpty())
        return QStringLiteral("No entries in this period");
    if (!from.isEmpty() && !to.isEmpty())
        return from == to ? QStringLiteral("Date : ") + from
                          : QStringLiteral("Date : ") + from + QStringLiteral("  To  ") + to;
    if (!from.isEmpty())
        return QStringLiteral("From : ") + from;
    return QStringLiteral("Upto : ") + to;
}

QList<QJsonObject> rows(const QJsonObject &s, int *skipped)
{
    QList<QJsonObject> list;
    int bad = 0;
    for (const QJsonValue &v : s.value(QStringLiteral("rows")).toArray()) {
        if (v.isObject())
            list.append(v.toObject());
        else
            ++bad;
    }
    // Written even when nothing was skipped, so the caller's variable ends up set whatever it held
    // before.
    if (skipped)
        *skipped = bad;
    return list;
}

double num(const QJsonValue &value)
{
    return book_format::num(value);
}

QString amt(double value)
{
    return book_format::compact(value);
}

QString cell(const QJsonValue &value)
{
    const double v = num(value);
    // The test is made in paise rather than on the double, so tiny floating-point residue leaves
    // the cell blank.
    return money::toPaise(v) == 0 ? QString() : amt(v);
}

QString bal(const QJsonObject &row)
{
    const QString side = json::text(row, QStringLiteral("balance_side")).trimmed();
    const QString money = amt(num(row.value(QStringLiteral("balance"))));
    return side.isEmpty() ? money : money + QLatin1Char(' ') + side;
}

double signedBalance(const QJsonObject &row)
{
    const double balance = num(row.value(QStringLiteral("balance")));
    const QString side = json::text(row, QStringLiteral("balance_side")).trimmed();
    // The side alone decides the sign, whatever sign was sent: -500 with "Dr" gives 500, and 500
    // with "cr" gives -500.
    if (side.compare(QLatin1String("Dr"), Qt::CaseInsensitive) == 0)
        return std::fabs(balance);
    if (side.compare(QLatin1String("Cr"), Qt::CaseInsensitive) == 0)
        return -std::fabs(balance);
    return balance;
}

std::optional<QTime> clock(const QString &time)
{
    const QStringList parts = time.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.at(0).trimmed().toInt(&hourOk);
    const int minute = parts.at(1).trimmed().toInt(&minuteOk);
    if (!hourOk || !minuteOk)
        return std::nullopt;
    // Seconds that are missing or not a number count as 0, so "14:05:xx" is 14:05:00. Numeric ones
    // out of range, as in "14:05:75", fail the validity check below and give no time, as does
    // "24:00".
    bool secondOk = false;
    int second = parts.size() > 2 ? parts.at(2).trimmed().toInt(&secondOk) : 0;
    if (!secondOk)
        second = 0;
    const QTime t(hour, minute, second);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString timeText(const QString &time)
{
    const std::optional<QTime> t = clock(time);
    // The C locale keeps the AM and PM texts the same whatever language the user's system has.
    return t ? QLocale::c().toString(*t, QStringLiteral("hh:mm AP")) : QString();
}

std::optional<QDate> statementDay(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern only checks the shape, so the calendar check is still needed: "31-03-25" is 31
    // March 2025, while "31-02-25" matches but is no day and gives none.
    const QDate day(2000 + m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString exportName(const QString &title, const std::optional<QDate> &from,
                   const std::optional<QDate> &to, const QString &extension)
{
    QString base = title.isEmpty() ? QStringLiteral("statement") : title;
    // Each character outside this set becomes one underscore, so "A/B Co." turns into "A_B_Co_".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    base.replace(unsafe, QStringLiteral("_"));
    const auto day = [](const std::optional<QDate> &d, const char *open) {
        return d ? d->toString(QStringLiteral("yyyyMMdd")) : QString::fromLatin1(open);
    };
    // With only a start of 1 April 2024 the period is "20240401_to_date"; with only that day as
    // the end it is "start_to_20240401".
    const QString period = from || to
                               ? day(from, "start") + QStringLiteral("_to_") + day(to, "date")
                               : QStringLiteral("all");
    return base + QLatin1Char('_') + period + QLatin1Char('.') + extension;
}

} // namespace statement
