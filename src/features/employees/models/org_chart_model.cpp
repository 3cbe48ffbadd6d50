/*
 * Reads the org chart answer into a payload and shapes it for the three views. readPayload drops
 * repeated people from the trees, indexPeople builds lookups by user and employee, source filters
 * the forest of the chosen view, and flatten turns that forest into rows with guides and fold
 * state. Filters return rebuilt copies, so the payload stays whole and can be filtered again with
 * other settings. Child nodes sit under "children" in the levels view and under "reports" in the
 * other two.
 */
#include "features/employees/models/org_chart_model.h"

#include "core/app_error.h"
#include "features/hrms_client/models/person_name.h"

#include <QRegularExpression>

namespace org_chart {

namespace {

std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Refuses a fraction: 12.5 comes back from the cast as 12 and no longer matches.
    if (d != static_cast<double>(static_cast<qint64>(d)))
        return std::nullopt;
    return static_cast<qint64>(d);
}

QJsonArray listOrEmpty(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    // Only a missing or null list counts as empty. Any other type throws, so a malformed answer is
    // not mistaken for an empty chart.
    if (!v.isArray())
        throw AppError(QStringLiteral("The org chart could not be read: \"%1\" is not a list.").arg(key));
    return v.toArray();
}

QString lower(const QJsonValue &v)
{
    return person_name::text(v).toLower();
}

QJsonArray childrenOf(const QJsonObject &node, View view)
{
    return node.value(view == View::Levels ? QStringLiteral("children") : QStringLiteral("reports"))
        .toArray();
}

void walkTeam(const QJsonArray &list, Indexes &ix);
// Without a whole "user_id" the record enters neither map, even if it has an employee id. A user
// met again replaces the stored record but keeps the first place in userOrder.
void take(const QJsonObject &record, Indexes &ix)
{
    const std::optional<qint64> user = wholeNumber(record.value(QStringLiteral("user_id")));
    if (!user)
        return;
    QJsonObject copy = record;
    // The subtree is removed so that an index entry is one flat person, not a copy of the whole
    // branch below.
    copy.remove(QStringLiteral("reports"));
    if (!ix.byUser.contains(*user))
        ix.userOrder << *user;
    ix.byUser.insert(*user, copy);
    if (const std::optional<qint64> emp = wholeNumber(copy.value(QStringLiteral("employee_id"))))
        ix.byEmployee.insert(*emp, copy);
}

void walkTeam(const QJsonArray &list, Indexes &ix)
{
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        take(v.toObject(), ix);
        // The reports are walked even when take skipped the person above them.
        walkTeam(v.toObject().value(QStringLiteral("reports")).toArray(), ix);
    }
}

void walkLevels(const QJsonArray &list, Indexes &ix)
{
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        for (const QJsonValue &p : v.toObject().value(QStringLiteral("people")).toArray())
            if (p.isObject())
                take(p.toObject(), ix);
        walkLevels(v.toObject().value(QStringLiteral("children")).toArray(), ix);
    }
}

void flattenInto(const QJsonArray &forest, const QList<bool> &parentGuides, const Filters &f,
                 QList<Row> &rows)
{
    const int n = int(forest.size());
    for (int i = 0; i < n; ++i) {
        // Items are taken as objects without a check, so the forest should come from source, whose
        // filters drop everything else.
        const QJsonObject node = forest.at(i).toObject();
        const bool last = i == n - 1;
        const QJsonArray children = childrenOf(node, f.view);
        const QString key = rowKey(node, f.view);
        Row row;
        row.node = node;
        row.guides = parentGuides;
        row.last = last;
        row.hasChildren = !children.isEmpty();
        // A search overrides folding so that matches inside a folded branch stay visible. The
        // collapsed set itself is not touched, so the folds return when the search is cleared.
        row.folded = !f.searching() && f.collapsed.contains(key);
        rows << row;
        if (!children.isEmpty() && (f.searching() || !f.collapsed.contains(key))) {
            QList<bool> guides = parentGuides;
            // Each guide says whether the ancestor at that depth has a later sibling, and so
            // whether its line runs on. Children of the first of two roots get [true], children of
            // the second get [false].
            guides << !last;
            flattenInto(children, guides, f, rows);
        }
    }
}

} // namespace

Payload readPayload(const QJsonObject &a)
{
    Payload p;
    p.canManage = a.value(QStringLiteral("can_manage")) == QJsonValue(true);
    const QJsonValue head = a.value(QStringLiteral("headcount"));
    if (!head.isUndefined() && !head.isNull()) {
        const std::optional<qint64> n = wholeNumber(head);
        if (!n)
            throw AppError(QStringLiteral("The org chart could not be read: \"headcount\" is not a whole number."));
        p.headcount = *n;
    }
    p.levels = listOrEmpty(a, QStringLiteral("levels"));
    // Teams and hierarchy are each cleaned with their own set of seen people, so one person can
    // still appear once in both.
    p.teams = drawOnce(listOrEmpty(a, QStringLiteral("teams")));
    const QJsonValue hierarchy = a.value(QStringLiteral("hierarchy"));
    // A hierarchy that is missing or not a list falls back to the cleaned teams instead of
    // throwing, unlike the other lists.
    p.hierarchy = hierarchy.isArray() ? drawOnce(hierarchy.toArray()) : p.teams;
    p.unplaced = listOrEmpty(a, QStringLiteral("unplaced"));
    return p;
}

// The letter keeps employee 7 ("e7") apart from user 7 ("u7"). The user id serves only when there
// is no whole employee id.
QString personKey(const QJsonObject &person)
{
    if (const std::optional<qint64> e = wholeNumber(person.value(QStringLiteral("employee_id"))))
        return QStringLiteral("e") + QString::number(*e);
    return QStringLiteral("u") + person_name::text(person.value(QStringLiteral("user_id")));
}

QJsonArray drawOnce(const QJsonArray &list, QSet<QString> &seen)
{
    QJsonArray out;
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        QJsonObject node = v.toObject();
        const QString key = personKey(node);
        // The first occurrence in depth-first order wins. A later one is dropped together with the
        // reports listed under it.
        if (seen.contains(key))
            continue;
        // Marked before the recursion, so a person who turns up again among their own reports is
        // dropped there.
        seen.insert(key);
        node.insert(QStringLiteral("reports"),
                    drawOnce(node.value(QStringLiteral("reports")).toArray(), seen));
        out.append(node);
    }
    return out;
}

QJsonArray drawOnce(const QJsonArray &list)
{
    QSet<QString> seen;
    return drawOnce(list, seen);
}

Indexes indexPeople(const Payload &p)
{
    Indexes ix;
    // The order of these walks matters: the record from the last source that holds a person is the
    // one kept, while userOrder follows the first source.
    walkTeam(p.teams, ix);
    walkTeam(p.hierarchy, ix);
    walkLevels(p.levels, ix);
    for (const QJsonValue &v : p.unplaced)
        if (v.isObject())
            take(v.toObject(), ix);
    return ix;
}

bool matchesQuery(const QJsonObject &person, const Filters &f)
{
    if (!f.searching())
        return true;
    const QString q = f.search.trimmed().toLower();
    for (const char *key : {"name", "employee_code", "designation", "department"})
        if (lower(person.value(QLatin1String(key))).contains(q))
            return true;
    return false;
}

bool matchesPortal(const QJsonObject &person, const Filters &f)
{
    if (!f.portal)
        return true;
    // Portals must match exactly, case included, unlike the text search.
    for (const QJsonValue &p : person.value(QStringLiteral("portals")).toArray())
        if (p.toString() == *f.portal)
            return true;
    return false;
}

bool shown(const QJsonObject &person, const Filters &f)
{
    return matchesPortal(person, f) && matchesQuery(person, f);
}

QJsonArray filterTeams(const QJsonArray &list, const Filters &f)
{
    QJsonArray out;
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        QJsonObject copy = v.toObject();
        // Reports are filtered first, so a manager who does not match still stays when someone
        // below does, which keeps the path to the match. A matching manager keeps only the reports
        // that match or lead to one.
        const QJsonArray reports = filterTeams(copy.value(QStringLiteral("reports")).toArray(), f);
        if (reports.isEmpty() && !shown(copy, f))
            continue;
        copy.insert(QStringLiteral("reports"), reports);
        out.append(copy);
    }
    return out;
}

QJsonArray filterLevels(const QJsonArray &list, const Filters &f)
{
    QJsonArray out;
    const QString q = f.search.trimmed().toLower();
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        QJsonObject copy = v.toObject();
        const QJsonArray children = filterLevels(copy.value(QStringLiteral("children")).toArray(), f);
        QJsonArray people;
        for (const QJsonValue &p : copy.value(QStringLiteral("people")).toArray())
            if (p.isObject() && shown(p.toObject(), f))
                people.append(p);
        const QJsonValue portal = copy.value(QStringLiteral("portal"));
        // A level without a portal passes whichever portal is chosen.
        const bool portalOk = !f.portal || portal.isNull() || portal.isUndefined() ||
                              portal.toString() == *f.portal;
        QJsonValue title = copy.value(QStringLiteral("title"));
        // The name stands in only when the title key is absent; a null title does not fall back.
        if (title.isUndefined())
            title = copy.value(QStringLiteral("name"));
        const bool titleOk = !f.searching() || lower(title).contains(q);
        // A level stays if a child level or a person is left in it, or if its own portal and title
        // both pass. With no filter set, empty levels therefore stay too.
        if (children.isEmpty() && people.isEmpty() && !(portalOk && titleOk))
            continue;
        copy.insert(QStringLiteral("children"), children);
        copy.insert(QStringLiteral("people"), people);
        out.append(copy);
    }
    return out;
}

QJsonArray offTeamRoots(const QJsonArray &teams, const Filters &f)
{
    QJsonArray out;
    for (const QJsonValue &v : teams) {
        if (!v.isObject())
            continue;
        QJsonObject copy = v.toObject();
        // This looks at the reports before any filtering, so a manager whose reports merely fail
        // the search is not listed as being off a team.
        if (!copy.value(QStringLiteral("reports")).toArray().isEmpty() || !shown(copy, f))
            continue;
        copy.insert(QStringLiteral("reports"), QJsonArray{});
        out.append(copy);
    }
    return out;
}

QJsonArray source(const Payload &p, const Filters &f)
{
    switch (f.view) {
    case View::Levels:
        return filterLevels(p.levels, f);
    case View::Chart:
        return filterTeams(p.hierarchy, f);
    case View::Teams:
        // The off-team switch affects this view only.
        return f.offTeam ? offTeamRoots(p.teams, f) : filterTeams(p.teams, f);
    }
    return {};
}

// The prefix keeps level 3 and employee 3 apart in a set of folded keys. flatten and collectKeys
// must both use this form, or folds would not be found.
QString rowKey(const QJsonObject &node, View view)
{
    if (view == View::Levels)
        return QStringLiteral("L") + person_name::text(node.value(QStringLiteral("id")));
    return QStringLiteral("T") + person_name::text(node.value(QStringLiteral("employee_id")));
}

QList<Row> flatten(const QJsonArray &forest, const Filters &f)
{
    QList<Row> rows;
    flattenInto(forest, {}, f, rows);
    return rows;
}

QSet<QString> collectKeys(const QJsonArray &forest, View view)
{
    QSet<QString> keys;
    for (const QJsonValue &v : forest) {
        if (!v.isObject())
            continue;
        const QJsonArray children = childrenOf(v.toObject(), view);
        // A node without children cannot be folded, so it gets no key.
        if (children.isEmpty())
            continue;
        keys.insert(rowKey(v.toObject(), view));
        keys.unite(collectKeys(children, view));
    }
    return keys;
}

int chartVisibleCount(const QJsonArray &forest, const Filters &f)
{
    int n = 0;
    for (const QJsonValue &v : forest) {
        if (!v.isObject())
            continue;
        const QJsonObject node = v.toObject();
        ++n;
        // Chart nodes start closed and open when listed, the reverse of the rows, which start open
        // and close when listed. A root with three reports counts 1 until its key is in
        // chartExpanded, then 4. A search opens everything.
        if (!f.searching() && !f.chartExpanded.contains(personKey(node)))
            continue;
        n += chartVisibleCount(node.value(QStringLiteral("reports")).toArray(), f);
    }
    return n;
}

// Counts nested levels as well: one level holding two children gives 3.
int countLevels(const QJsonArray &levels)
{
    int n = 0;
    for (const QJsonValue &v : levels)
        if (v.isObject())
            n += 1 + countLevels(v.toObject().value(QStringLiteral("children")).toArray());
    return n;
}

QString countLabel(int count, View view)
{
    if (count == 0)
        return QStringLiteral("Nothing to show");
    const bool levels = view == View::Levels;
    const QString noun = count == 1 ? (levels ? QStringLiteral("level") : QStringLiteral("person"))
                                    : (levels ? QStringLiteral("levels") : QStringLiteral("people"));
    return QStringLiteral("%1 %2 shown").arg(count).arg(noun);
}

QString initials(const QJsonObject &person)
{
    const QStringList parts = person_name::text(person.value(QStringLiteral("name")))
                                  .trimmed()
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Blank names show a question mark. Otherwise the first two words count, not the first and
    // last, so "anna maria lopez" gives "AM".
    if (parts.isEmpty())
        return QStringLiteral("?");
    QString out = parts.at(0).left(1);
    if (parts.size() >= 2)
        out += parts.at(1).left(1);
    return out.toUpper();
}

// All three conditions must hold: the node is a root, has no reports and names no manager. A root
// that carries a manager id does not qualify.
bool onNoTeam(const QJsonObject &node, int depth)
{
    const QJsonValue manager = node.value(QStringLiteral("reporting_manager_id"));
    return depth == 0 && node.value(QStringLiteral("reports")).toArray().isEmpty() &&
           (manager.isNull() || manager.isUndefined());
}

} // namespace org_chart
