#pragma once

// The reading of a portal's permission catalogue and the rules of a person's access on it:
// what is on, what is held through a broader permission, what differs from the role, and the
// counts and sentences shown about it. Pure functions over the catalogue, the person's
// selection and the role's codes (the baseline).

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// One catalogue entry as the permission panel reads it.
struct PermissionAccessPerm
{
    QString code;
    QString name;
    QString category = QStringLiteral("other");
    QString categoryLabel = QStringLiteral("Other");
    int categoryOrder = 999;
    int order = 999;
    QString summary;
    QString details;
    QString risk = QStringLiteral("low");        // "high", "medium" or "low"
    QString enforced = QStringLiteral("server"); // "server", "menu" or "none"
    QStringList impliedBy;
    QStringList menus;
    QString haystack; // lower-cased name, code, summary, details, area label and menus
    bool legacy = false;

    // The "category" keys, else the "module" ones; missing values take the defaults above.
    static PermissionAccessPerm fromJson(const QJsonObject &o);
};

namespace permission_access {

using Perm = PermissionAccessPerm;
using CodeSet = QSet<QString>;

enum class Filter { All, On, Off, Changed, High };
// The chips in order, with their labels.
QList<Filter> filters();
QString filterLabel(Filter filter);
QString filterKey(Filter filter);

// The objects of the list read and sorted by area order, order, then name.
QList<Perm> readCatalogue(const QJsonArray &catalogue);

struct Area
{
    QString key;
    QString label;
};
// Distinct areas in order of first appearance, each with its first record's label.
QList<Area> areasOf(const QList<Perm> &perms);

// Held because a permission that includes it is selected.
bool locked(const Perm &perm, const CodeSet &selection);
bool isOn(const Perm &perm, const CodeSet &selection);
// Differs from the role (never for a locked permission).
bool changed(const Perm &perm, const CodeSet &selection, const CodeSet &baseline);
// "Comes with <name>" of the first selected including permission of the portal, else
// "Included".
QString includedIn(const Perm &perm, const CodeSet &selection, const QList<Perm> &perms);
// Every word of the query occurs in the haystack, and the filter lets it through.
bool passes(const Perm &perm, const QString &query, Filter filter, const CodeSet &selection,
            const CodeSet &baseline);

struct Count
{
    int on = 0;
    int total = 0;
    QString text() const { return QStringLiteral("%1/%2").arg(on).arg(total); }
};
// Over the records that pass the query and filter, limited to area when given.
Count countFor(const QList<Perm> &perms, const std::optional<QString> &area, const QString &query,
               Filter filter, const CodeSet &selection, const CodeSet &baseline);

// Whole-portal figures: search, filter and area play no part.
struct Stats
{
    int on = 0;
    int total = 0;
    int added = 0;
    int takenAway = 0;
    int highRiskOn = 0;
    int changes() const { return added + takenAway; }
};
Stats statsOf(const QList<Perm> &perms, const CodeSet &selection, const CodeSet &baseline);

struct Tally
{
    QString key;
    QString label;
    int on = 0;
    int total = 0;
};
QList<Tally> tallies(const QList<Perm> &perms, const CodeSet &selection);

// on * 100 / total, halves away from zero; 0 for no records.
int percentOn(int on, int total);
// The summary card's paragraph; roleName is "their role" when the host gave no label.
QString summarySentence(const QString &portal, const QList<Perm> &perms, const CodeSet &selection,
                        const CodeSet &baseline, const QString &roleName);

// The detail dialog's lines.
QString riskText(const QString &portal, const QString &risk);
QString enforcementText(const QString &enforced);
QString forThisPerson(const Perm &perm, const QList<Perm> &perms, const CodeSet &selection,
                      const CodeSet &baseline, const QString &roleName);

} // namespace permission_access
