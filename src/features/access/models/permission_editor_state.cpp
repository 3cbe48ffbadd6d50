/*
 * Holds the edit of one set of permissions: the codes granted at the start, the codes granted now,
 * and the catalogue that describes them. Toggles change only the current list, and added, removed
 * and review lines are worked out by comparing it with the original. Filters decide what visible()
 * and countFor() report and never touch the grants. Codes the catalogue does not know stay in both
 * lists, so they survive an edit.
 */
#include "features/access/models/permission_editor_state.h"

#include <QRegularExpression>
#include <algorithm>

PermissionEditorState::PermissionEditorState(const QStringList &permissions, const QString &portal)
    : m_portal(portal.toUpper())
{
    // Duplicates are dropped so that added(), removed() and the review name a code once.
    for (const QString &code : permissions)
        if (!m_granted.contains(code))
            m_granted.append(code);
    m_original = m_granted;
}

// Replaces the list that find(), visible() and carrier() point into, so pointers obtained earlier
// must not be used afterwards.
void PermissionEditorState::setCatalogue(QList<PermissionEntry> sorted)
{
    m_all = std::move(sorted);
    m_byCode.clear();
    for (int i = 0; i < m_all.size(); ++i)
        m_byCode.insert(m_all.at(i).code, i); // a later duplicate wins
}

const PermissionEntry *PermissionEditorState::find(const QString &code) const
{
    const auto it = m_byCode.constFind(code);
    return it == m_byCode.cend() ? nullptr : &m_all.at(*it);
}

QString PermissionEditorState::label(const QString &code) const
{
    const PermissionEntry *e = find(code);
    return e ? e->name : code;
}

// Locked means that another granted permission implies this one; whether its own code is granted
// plays no part.
bool PermissionEditorState::isLocked(const PermissionEntry &e) const
{
    return std::any_of(e.impliedBy.cbegin(), e.impliedBy.cend(),
                       [this](const QString &c) { return isGranted(c); });
}

bool PermissionEditorState::isChanged(const PermissionEntry &e) const
{
    return !isLocked(e) && isGranted(e.code) != m_original.contains(e.code);
}

// Order does not count: a code switched off and on again moves to the end of m_granted but is not
// reported.
QStringList PermissionEditorState::added() const
{
    QStringList out;
    for (const QString &c : m_granted)
        if (!m_original.contains(c))
            out.append(c);
    return out;
}

QStringList PermissionEditorState::removed() const
{
    QStringList out;
    for (const QString &c : m_original)
        if (!m_granted.contains(c))
            out.append(c);
    return out;
}

// Counts over the whole catalogue, whatever the filters; granted codes missing from it are not
// counted.
int PermissionEditorState::tickedTotal() const
{
    return int(std::count_if(m_all.cbegin(), m_all.cend(),
                             [this](const PermissionEntry &e) { return isOn(e); }));
}

void PermissionEditorState::toggle(const QString &code, bool on)
{
    if (on && !m_granted.contains(code))
        m_granted.append(code);
    else if (!on)
        m_granted.removeAll(code);
}

void PermissionEditorState::setMany(const QList<const PermissionEntry *> &entries, bool on)
{
    for (const PermissionEntry *e : entries)
        toggle(e->code, on);
}

// The first granted code in impliedBy order decides. The result is null when none is granted, but
// also when that code is not in the catalogue.
const PermissionEntry *PermissionEditorState::carrier(const PermissionEntry &e) const
{
    for (const QString &c : e.impliedBy)
        if (isGranted(c))
            return find(c);
    return nullptr;
}

QString PermissionEditorState::includedIn(const PermissionEntry &e) const
{
    const PermissionEntry *c = carrier(e);
    if (!c)
        return QStringLiteral("Included");
    // Within one module the action is enough: "view_team" becomes "Included in View (team)".
    // Otherwise the carrier's full name is shown. The test for an empty action also protects at(0)
    // below.
    if (c->module && e.module && *c->module == *e.module && c->action && !c->action->isEmpty()) {
        QString action = *c->action;
        action[0] = action.at(0).toUpper();
        action.replace(QStringLiteral("_team"), QStringLiteral(" (team)"));
        return QStringLiteral("Included in ") + action;
    }
    return QStringLiteral("Included in ") + c->name;
}

void PermissionEditorState::clearFilters()
{
    query.clear();
    status = Status::All;
    risk.reset();
    enforcement.reset();
    category.reset();
}

// Tests whether the optional filters are set, not what they hold.
bool PermissionEditorState::filtersActive() const
{
    return !query.isEmpty() || status != Status::All || risk || enforcement || category;
}

// Applies every filter except the category, which visible() and countFor() test themselves. Each
// word of the query must occur in the haystack, in any order.
bool PermissionEditorState::passes(const PermissionEntry &e) const
{
    const QStringList words = queryWords(query);
    if (!words.isEmpty()) {
        const QString hay = e.haystack();
        for (const QString &w : words)
            if (!hay.contains(w))
                return false;
    }
    switch (status) {
    case Status::All:
        break;
    case Status::Granted:
        if (!isOn(e))
            return false;
        break;
    case Status::Off:
        if (isOn(e))
            return false;
        break;
    case Status::Changed:
        // Compares the grants directly, so unlike isChanged() it also lets through a locked entry
        // whose own code was added or removed.
        if (isGranted(e.code) == m_original.contains(e.code))
            return false;
        break;
    }
    if (risk && *risk != e.risk)
        return false;
    if (enforcement && *enforcement != e.enforced)
        return false;
    return true;
}

QList<const PermissionEntry *> PermissionEditorState::visible() const
{
    QList<const PermissionEntry *> out;
    for (const PermissionEntry &e : m_all)
        if ((!category || *category == e.category) && passes(e))
            out.append(&e);
    return out;
}

// Uses the given category in place of the chosen one, so the counts of other categories stay
// available while one is selected; nullopt counts all. The pair is {on, total}.
QPair<int, int> PermissionEditorState::countFor(const std::optional<QString> &categoryKey) const
{
    int on = 0;
    int total = 0;
    for (const PermissionEntry &e : m_all) {
        if ((categoryKey && *categoryKey != e.category) || !passes(e))
            continue;
        ++total;
        if (isOn(e))
            ++on;
    }
    return {on, total};
}

// Ignores the filters, so the list stays the same during a search. The label of a category's first
// entry is used.
QList<QPair<QString, QString>> PermissionEditorState::categories() const
{
    QList<QPair<QString, QString>> out;
    QSet<QString> seen;
    for (const PermissionEntry &e : m_all)
        if (!seen.contains(e.category)) {
            seen.insert(e.category);
            out.append({e.category, e.categoryLabel});
        }
    return out;
}

// A search opens every group so that its hits show; collapsed is left alone, and the folds return
// once the query is empty.
bool PermissionEditorState::isFolded(const QString &categoryKey) const
{
    return collapsed.contains(categoryKey) && query.isEmpty();
}

QString PermissionEditorState::highRiskNote() const
{
    if (m_portal == QLatin1String("LMS"))
        return QStringLiteral("personal data, portal-wide settings or who can do what");
    if (m_portal == QLatin1String("HRMS"))
        return QStringLiteral("pay, approvals, personal records or who can do what");
    return QStringLiteral("money, approvals, reversals, bulk data or access control");
}

// Additions come first, then removals, each part sorted by label with case-sensitive comparison,
// so "Zone" precedes "area". A code outside the catalogue appears under its code and never as high
// risk.
QList<PermissionEditorState::ReviewLine> PermissionEditorState::reviewLines() const
{
    const auto lines = [this](const QStringList &codes, bool isAdded) {
        QList<ReviewLine> out;
        for (const QString &c : codes) {
            const PermissionEntry *e = find(c);
            out.append({c, label(c), isAdded, e && e->risk == QLatin1String("high")});
        }
        std::stable_sort(out.begin(), out.end(), [](const ReviewLine &a, const ReviewLine &b) {
            return a.label < b.label;
        });
        return out;
    };
    return lines(added(), true) + lines(removed(), false);
}

int PermissionEditorState::highRiskAdded() const
{
    const QList<ReviewLine> lines = reviewLines();
    return int(std::count_if(lines.cbegin(), lines.cend(),
                             [](const ReviewLine &l) { return l.added && l.highRisk; }));
}

QStringList PermissionEditorState::queryWords(const QString &query)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return query.toLower().split(blanks, Qt::SkipEmptyParts);
}

// Gives one flag per character of text: "Lead list" with the query "li l" marks positions 0, 5 and
// 6.
QList<bool> PermissionEditorState::matchMarks(const QString &text, const QString &query)
{
    QList<bool> marks(text.size(), false);
    const QString lower = text.toLower();
    for (const QString &w : queryWords(query)) {
        qsizetype from = 0;
        while ((from = lower.indexOf(w, from)) >= 0) {
            // The second bound is needed because lower-casing can lengthen a text, so a hit may
            // reach past the end of marks.
            for (qsizetype i = from; i < from + w.size() && i < marks.size(); ++i)
                marks[i] = true;
            // Moves on past the hit. queryWords() yields no empty words, which would keep this
            // loop from ending.
            from += w.size();
        }
    }
    return marks;
}

QString PermissionEditorState::countedChanges(int n, const QString &noun)
{
    // 1 and "change" give "1 change", 0 or 2 give "changes". Noun and ending are filled in by one
    // arg() call, so a "%3" within noun is not replaced.
    return QStringLiteral("%1 %2%3").arg(n).arg(noun, n == 1 ? QString() : QStringLiteral("s"));
}
