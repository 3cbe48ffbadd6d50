/*
 * Answers the hierarchy screen's questions with functions that keep no state and leave their JSON
 * input unchanged. Fields are mostly read through text and idValue, which turn missing or wrongly
 * typed values into an empty string or no id. To offer managers, rankOfLevel gives the chosen rank
 * and reportsUnder the ids to leave out, and eligibleManagers applies both to the options. The
 * chart arrives as nested nodes instead, and flattenChart turns it into rows with a depth.
 */
#include "features/org/hierarchy/hierarchy_logic.h"

#include <QRegularExpression>
#include <functional>

namespace hierarchy_logic {

namespace {

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Only positive whole numbers count as ids: 0, negatives, fractions, null and numbers sent as
// strings all give none.
std::optional<qint64> idValue(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const qint64 id = v.toInteger();
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

QString levelLabel(const QJsonObject &level)
{
    const QString title = text(level, "title");
    // An empty title falls back to the name just like a missing one.
    return title.isEmpty() ? text(level, "name") : title;
}

QString personName(const QJsonObject &person)
{
    const QString name = text(person, "name");
    return name.isEmpty() ? text(person, "username") : name;
}

QString initials(const QString &value)
{
    const QStringList parts =
        value.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts[0].left(1).toUpper();
    // Takes the first two words, not the first and last: "anna maria berg" gives "AM".
    return (parts[0].left(1) + parts[1].left(1)).toUpper();
}

std::optional<int> rankOfLevel(const QJsonArray &levels, std::optional<qint64> levelId)
{
    if (!levelId)
        return std::nullopt;
    for (const QJsonValue &v : levels) {
        const QJsonObject level = v.toObject();
        // A level without a numeric id reads as -1, so it can't match a real id. The first match
        // wins.
        if (level.value(QLatin1String("id")).toInteger(-1) == *levelId)
            return level.value(QLatin1String("rank")).toInt(0);
    }
    return std::nullopt;
}

QList<QJsonObject> peopleOnLevel(const QJsonArray &people, qint64 levelId)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        // Someone without a valid level compares as none and never equals levelId.
        if (idValue(p, "level_id") == levelId)
            out << p;
    }
    return out;
}

QList<QJsonObject> filteredPeople(const QJsonArray &people, std::optional<qint64> levelFilter,
                                  const QString &search)
{
    const QString term = search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        // Without a filter everyone passes; with one, people without a level drop out.
        if (levelFilter && idValue(p, "level_id") != levelFilter)
            continue;
        // One matching field is enough, and a search of only spaces was trimmed to empty and
        // matches everyone.
        if (!term.isEmpty() && !text(p, "name").toLower().contains(term) &&
            !text(p, "username").toLower().contains(term) &&
            !text(p, "level").toLower().contains(term))
            continue;
        out << p;
    }
    return out;
}

QList<QJsonObject> notSetUp(const QJsonArray &people)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        if (!idValue(p, "level_id") && !idValue(p, "reports_to_id"))
            out << p;
    }
    return out;
}

QSet<qint64> reportsUnder(const QJsonArray &people, qint64 personId)
{
    // Indexing reports by manager first makes the order of people irrelevant.
    QHash<qint64, QList<qint64>> reports;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        const auto id = idValue(p, "id");
        const auto boss = idValue(p, "reports_to_id");
        if (id && boss)
            reports[*boss] << *id;
    }
    QSet<qint64> under;
    QList<qint64> queue{personId};
    while (!queue.isEmpty()) {
        const qint64 next = queue.takeFirst();
        for (qint64 id : reports.value(next)) {
            // Each id is queued once, so looped data still ends. With 2 under 1, 3 under 2 and 1
            // under 3, starting at 1 gives 2 and 3.
            if (id != personId && !under.contains(id)) {
                under.insert(id);
                queue << id;
            }
        }
    }
    return under;
}

QList<QJsonObject> eligibleManagers(const QJsonArray &options, std::optional<int> chosenRank,
                                    qint64 personId, const QSet<qint64> &under)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : options) {
        const QJsonObject o = v.toObject();
        const auto id = idValue(o, "id");
        // under has to be built for this same personId. Options without a valid id are dropped
        // too.
        if (!id || *id == personId || under.contains(*id))
            continue;
        const QJsonValue rank = o.value(QLatin1String("rank"));
        // A larger number is a lower rank: for chosen rank 3, options of rank 2 and 3 stay and 4
        // goes. An option without a numeric rank stays.
        if (chosenRank && rank.isDouble() && rank.toInt() > *chosenRank)
            continue;
        out << o;
    }
    return out;
}

QList<ChartRow> flattenChart(const QJsonArray &roots, const QSet<qint64> &collapsed)
{
    QList<ChartRow> rows;
    // A std::function gives the lambda a name it can call itself by.
    std::function<void(const QJsonArray &, int)> walk = [&](const QJsonArray &nodes, int depth) {
        for (const QJsonValue &v : nodes) {
            const QJsonObject node = v.toObject();
            rows.append({node, depth});
            const QJsonArray kids = node.value(QLatin1String("children")).toArray();
            // A folded node keeps its own row; only what is below it is skipped. With 1 over 2
            // over 3 and 2 folded, the rows are 1 at depth 0 and 2 at depth 1.
            if (!kids.isEmpty() && !collapsed.contains(node.value(QLatin1String("id")).toInteger()))
                walk(kids, depth + 1);
        }
    };
    walk(roots, 0);
    return rows;
}

QString peopleHeader(qsizetype count, bool narrowed)
{
    if (!narrowed)
        return QStringLiteral("Everyone (%1)").arg(count);
    return QString::number(count) + (count == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
}

} // namespace hierarchy_logic
