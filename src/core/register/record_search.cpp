/*
 * Flattens the values of a record into one line of lowercase text and tests queries against it by
 * substring. buildSearchIndex() and matchesSearchIndex() both rely on normalizeSearchText(), so a
 * change there makes indexes built earlier disagree with new queries. Numbers and dates are
 * written in several forms, so that a query can use whichever form the user types. Each piece ends
 * in a space, which keeps a token from matching across two values.
 */
#include "core/register/record_search.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/utils/variant_kinds.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace record_search {

namespace {

void writeNumber(QString &buffer, double number)
{
    if (!std::isfinite(number))
        return;
    if (number == 0) {
        buffer += QStringLiteral("0 ");
        return;
    }
    if (number != std::floor(number)) {
        // A fraction is written twice, in its shortest form and through money::toFixed, so that
        // either spelling is found.
        buffer += QString::number(number, 'g', QLocale::FloatingPointShortest);
        buffer += QLatin1Char(' ');
        buffer += money::toFixed(number, 2);
        buffer += QLatin1Char(' ');
        return;
    }
    // Converting a double outside the range of qint64 is undefined, so larger numbers are
    // formatted as doubles.
    if (std::fabs(number) < 9.0e18)
        buffer += QString::number(qint64(number));
    else
        buffer += QString::number(number, 'f', 0);
    buffer += QLatin1Char(' ');
}

void writeDateForms(QString &buffer, const QString &s)
{
    static const QRegularExpression isoStart(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    // Only the start is anchored, so text with a time after the date passes too.
    if (!isoStart.match(s).hasMatch())
        return;
    const QDateTime read = date_utils::reportDateValue(s);
    if (!read.isValid())
        return;
    // A date with a time is shown as its India date.
    const QDate date =
        s.size() > 10 ? read.toUTC().addSecs(date_utils::kIstOffsetSeconds).date() : read.date();
    // The C locale keeps the month names English on every system. 5 March 2024 adds "05/03/2024
    // 05-03-2024 5 mar 2024 "; the last form is normalized because queries are lowercase.
    const QLocale english = QLocale::c();
    buffer += english.toString(date, QStringLiteral("dd/MM/yyyy"));
    buffer += QLatin1Char(' ');
    buffer += english.toString(date, QStringLiteral("dd-MM-yyyy"));
    buffer += QLatin1Char(' ');
    buffer += normalizeSearchText(english.toString(date, QStringLiteral("d MMM yyyy")));
    buffer += QLatin1Char(' ');
}

} // namespace

QString normalizeSearchText(const QString &text)
{
    static const QRegularExpression dropped(QStringLiteral("[,\u20B9]"));
    // "Follow_Up, ₹1,500" becomes "follow up 1500". Spaces are collapsed last, since the steps
    // before can leave some at the ends or side by side.
    QString s = text.toLower();
    s.remove(dropped);
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    return s.simplified();
}

QString buildSearchIndex(const QVariantList &values)
{
    // An amount shown as text with grouping or a rupee sign ("1,50,000", "₹ 12.5").
    static const QRegularExpression amount(
        QStringLiteral("^(\u20B9|Rs\\.?)?\\s*-?[0-9][0-9,]*(\\.[0-9]+)?$"));
    QString buffer;
    for (const QVariant &value : values) {
        if (!value.isValid() || value.isNull())
            continue;
        // Numbers skip the text path below, so none reaches the index with grouping.
        if (variant_kinds::isNumber(value)) {
            writeNumber(buffer, value.toDouble());
            continue;
        }
        const QString s = value.toString().trimmed();
        if (s.isEmpty() || s == QLatin1String("-"))
            continue;
        const QString normalized = normalizeSearchText(s);
        if (!normalized.isEmpty())
            buffer += normalized;
        buffer += QLatin1Char(' ');
        // An amount held as text also gets the forms of a number, so it is found by the same
        // queries as a numeric value.
        if (amount.match(s).hasMatch()) {
            if (const auto number = json::parseNumber(s))
                writeNumber(buffer, *number);
        }
        writeDateForms(buffer, s);
    }
    return buffer;
}

bool matchesSearchIndex(const QString &index, const QString &query)
{
    const QString q = normalizeSearchText(query);
    if (q.isEmpty())
        return true;
    const QStringList tokens = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Each token is looked for on its own, anywhere in the index: "1500 fol" matches "follow up
    // 1500". Only the query is normalized here, so index must come from buildSearchIndex().
    for (const QString &token : tokens) {
        if (!index.contains(token))
            return false;
    }
    return true;
}

} // namespace record_search
