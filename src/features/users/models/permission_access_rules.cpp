#include "features/users/models/permission_access_rules.h"

#include "core/json.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

bool permAccessPresent(const QJsonValue &v)
{
    return !v.isNull() && !v.isUndefined();
}

// The first of the keys that holds a value.
QJsonValue permAccessFirstOf(const QJsonObject &o, const char *key, const char *fallbackKey)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return permAccessPresent(v) ? v : o.value(QLatin1String(fallbackKey));
}

int permAccessOrder(const QJsonValue &v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return 999;
    return int(std::trunc(v.toDouble()));
}

QStringList permAccessTexts(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        if (permAccessPresent(item))
            out << json::text(item);
    return out;
}

} // namespace

PermissionAccessPerm PermissionAccessPerm::fromJson(const QJsonObject &o)
{
    PermissionAccessPerm p;
    p.code = json::text(o.value(QStringLiteral("code")));
    const QJsonValue name = o.value(QStringLiteral("name"));
    p.name = permAccessPresent(name) ? json::text(name) : p.code;
    const QJsonValue category = permAccessFirstOf(o, "category", "module");
    if (permAccessPresent(category))
        p.category = json::text(category);
    const QJsonValue label = permAccessFirstOf(o, "category_label", "module_label");
    if (permAccessPresent(label))
        p.categoryLabel = json::text(label);
    p.categoryOrder = permAccessOrder(permAccessFirstOf(o, "category_order", "module_order"));
    p.order = permAccessOrder(o.value(QStringLiteral("order")));
    const QJsonValue summary = o.value(QStringLiteral("summary"));
    p.summary = summary.isString() ? summary.toString() : QString();
    const QJsonValue details = o.value(QStringLiteral("details"));
    p.details = details.isString() ? details.toString() : QString();
    const QString risk = o.value(QStringLiteral("risk")).toString();
    p.risk = (risk == u"high" || risk == u"medium") ? risk : QStringLiteral("low");
    const QString enforced = o.value(QStringLiteral("enforced")).toString();
    p.enforced = (enforced == u"menu" || enforced == u"none") ? enforced : QStringLiteral("server");
    p.impliedBy = permAccessTexts(o.value(QStringLiteral("implied_by")));
    p.menus = permAccessTexts(o.value(QStringLiteral("menus")));
    QStringList words{p.name, p.code, p.summary, p.details, p.categoryLabel};
    words << p.menus;
    p.haystack = words.join(QLatin1Char(' ')).toLower();
    p.legacy = p.enforced == u"none";
    return p;
}

namespace permission_access {

QList<Filter> filters()
{
    return {Filter::All, Filter::On, Filter::Off, Filter::Changed, Filter::High};
}

QString filterLabel(Filter filter)
{
    switch (filter) {
    case Filter::All:
        return QStringLiteral("All");
    case Filter::On:
        return QStringLiteral("Switched on");
    case Filter::Off:
        return QStringLiteral("Off");
    case Filter::Changed:
        return QStringLiteral("Changed for them");
    case Filter::High:
        return QStringLiteral("High risk");
    }
    return {};
}

QString filterKey(Filter filter)
{
    switch (filter) {
    case Filter::All:
        return QStringLiteral("all");
    case Filter::On:
        return QStringLiteral("on");
    case Filter::Off:
        return QStringLiteral("off");
    case Filter::Changed:
        return QStringLiteral("changed");
    case Filter::High:
        return QStringLiteral("high");
    }
    return {};
}

QList<Perm> readCatalogue(const QJsonArray &catalogue)
{
    QList<Perm> out;
    for (const QJsonValue &v : catalogue)
        if (v.isObject())
            out << Perm::fromJson(v.toObject());
    std::stable_sort(out.begin(), out.end(), [](const Perm &a, const Perm &b) {
        if (a.categoryOrder != b.categoryOrder)
            return a.categoryOrder < b.categoryOrder;
        if (a.order != b.order)
            return a.order < b.order;
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return out;
}

QList<Area> areasOf(const QList<Perm> &perms)
{
    QList<Area> out;
    QSet<QString> seen;
    for (const Perm &p : perms) {
        if (seen.contains(p.category))
            continue;
        seen.insert(p.category);
        out << Area{p.category, p.categoryLabel};
    }
    return out;
}

bool locked(const Perm &perm, const CodeSet &selection)
{
    return std::any_of(perm.impliedBy.cbegin(), perm.impliedBy.cend(),
                       [&](const QString &c) { return selection.contains(c); });
}

bool isOn(const Perm &perm, const CodeSet &selection)
{
    return selection.contains(perm.code) || locked(perm, selection);
}

bool changed(const Perm &perm, const CodeSet &selection, const CodeSet &baseline)
{
    return !locked(perm, selection) &&
           selection.contains(perm.code) != baseline.contains(perm.code);
}

QString includedIn(const Perm &perm, const CodeSet &selection, const QList<Perm> &perms)
{
    for (const QString &code : perm.impliedBy) {
        if (!selection.contains(code))
            continue;
        const auto it = std::find_if(perms.cbegin(), perms.cend(),
                                     [&](const Perm &p) { return p.code == code; });
        if (it != perms.cend())
            return QStringLiteral("Comes with ") + it->name;
    }
    return QStringLiteral("Included");
}

bool passes(const Perm &perm, const QString &query, Filter filter, const CodeSet &selection,
            const CodeSet &baseline)
{
    if (!query.isEmpty()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = query.toLower().split(blanks, Qt::SkipEmptyParts);
        for (const QString &w : words)
            if (!perm.haystack.contains(w))
                return false;
    }
    switch (filter) {
    case Filter::All:
        return true;
    case Filter::On:
        return isOn(perm, selection);
    case Filter::Off:
        return !isOn(perm, selection);
    case Filter::Changed:
        return changed(perm, selection, baseline);
    case Filter::High:
        return perm.risk == u"high";
    }
    return true;
}

Count countFor(const QList<Perm> &perms, const std::optional<QString> &area, const QString &query,
               Filter filter, const CodeSet &selection, const CodeSet &baseline)
{
    Count c;
    for (const Perm &p : perms) {
        if (area && p.category != *area)
            continue;
        if (!passes(p, query, filter, selection, baseline))
            continue;
        ++c.total;
        if (isOn(p, selection))
            ++c.on;
    }
    return c;
}

Stats statsOf(const QList<Perm> &perms, const CodeSet &selection, const CodeSet &baseline)
{
    Stats s;
    CodeSet codes;
    for (const Perm &p : perms) {
        codes.insert(p.code);
        ++s.total;
        if (isOn(p, selection)) {
            ++s.on;
            if (p.risk == u"high")
                ++s.highRiskOn;
        }
    }
    for (const QString &c : selection)
        if (codes.contains(c) && !baseline.contains(c))
            ++s.added;
    for (const QString &c : baseline)
        if (codes.contains(c) && !selection.contains(c))
            ++s.takenAway;
    return s;
}

QList<Tally> tallies(const QList<Perm> &perms, const CodeSet &selection)
{
    QList<Tally> out;
    QHash<QString, int> at;
    for (const Perm &p : perms) {
        auto it = at.find(p.category);
        if (it == at.end()) {
            it = at.insert(p.category, int(out.size()));
            out << Tally{p.category, {}, 0, 0};
        }
        Tally &t = out[*it];
        t.label = p.categoryLabel;
        ++t.total;
        if (isOn(p, selection))
            ++t.on;
    }
    return out;
}

int percentOn(int on, int total)
{
    if (total <= 0)
        return 0;
    return int(std::lround(on * 100.0 / total));
}

QString summarySentence(const QString &portal, const QList<Perm> &perms, const CodeSet &selection,
                        const CodeSet &baseline, const QString &roleName)
{
    const QList<Tally> areas = tallies(perms, selection);
    QStringList working;
    for (const Tally &t : areas)
        if (t.on > 0)
            working << t.label;
    QString s;
    if (!working.isEmpty())
        s = QStringLiteral("On %1 they can work in %2 of %3 areas: %4.")
                .arg(portal)
                .arg(working.size())
                .arg(areas.size())
                .arg(working.join(QStringLiteral(", ")));
    else
        s = QStringLiteral("Nothing is switched on for this person on %1 yet.").arg(portal);
    const Stats st = statsOf(perms, selection, baseline);
    if (st.changes() > 0) {
        s += QStringLiteral(" Starts from the ") + roleName + QStringLiteral(" role");
        if (st.added > 0)
            s += QStringLiteral(", %1 added").arg(st.added);
        if (st.takenAway > 0)
            s += QStringLiteral(", %1 taken away").arg(st.takenAway);
        s += QStringLiteral(" -- for this person only; the role itself is unchanged.");
    } else {
        s += QStringLiteral(" Exactly what the ") + roleName + QStringLiteral(" role gives.");
    }
    return s;
}

QString riskText(const QString &portal, const QString &risk)
{
    if (risk == u"high") {
        QString words;
        if (portal == u"LMS")
            words = QStringLiteral("personal data, portal-wide settings or who can do what");
        else if (portal == u"HRMS")
            words = QStringLiteral("pay, approvals, personal records or who can do what");
        else
            words = QStringLiteral("money, approvals, reversals, bulk data or access control");
        return QStringLiteral("High -- ") + words + QLatin1Char('.');
    }
    if (risk == u"medium")
        return QStringLiteral("Medium -- creates or changes records.");
    return QStringLiteral("Low -- read-only.");
}

QString enforcementText(const QString &enforced)
{
    if (enforced == u"menu")
        return QStringLiteral("Only shows the menu; the screen behind it applies its own rules.");
    if (enforced == u"none")
        return QStringLiteral("Nothing checks this code any more -- ticking it has no effect.");
    return QStringLiteral("Checked by the server on every request.");
}

QString forThisPerson(const Perm &perm, const QList<Perm> &perms, const CodeSet &selection,
                      const CodeSet &baseline, const QString &roleName)
{
    if (locked(perm, selection))
        return includedIn(perm, selection, perms) + QStringLiteral(" -- held while that is on.");
    const bool on = isOn(perm, selection);
    if (changed(perm, selection, baseline))
        return on ? QStringLiteral("Added for this person only -- the ") + roleName +
                        QStringLiteral(" role does not give it.")
                  : QStringLiteral("Taken away from this person only -- the ") + roleName +
                        QStringLiteral(" role gives it.");
    return on ? QStringLiteral("Comes with the ") + roleName + QStringLiteral(" role.")
              : QStringLiteral("Not part of the ") + roleName + QStringLiteral(" role.");
}

} // namespace permission_access
