#pragma once

#include "features/access/models/permission_entry.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// What the role permission editor holds: the codes ticked now and as last saved, the
// catalogue, and the filters of the list. Codes the catalogue does not list stay in both sets
// and go back to the server unchanged.
class PermissionEditorState
{
public:
    enum class Status { All, Granted, Off, Changed };

    PermissionEditorState(const QStringList &permissions, const QString &portal);

    // ---- Catalogue
    void setCatalogue(QList<PermissionEntry> sorted);
    bool hasCatalogue() const { return !m_all.isEmpty(); }
    const QList<PermissionEntry> &all() const { return m_all; }
    const PermissionEntry *find(const QString &code) const;
    // The entry's name, else the code itself.
    QString label(const QString &code) const;

    // ---- Ticks
    const QStringList &granted() const { return m_granted; }
    const QStringList &original() const { return m_original; }
    bool isGranted(const QString &code) const { return m_granted.contains(code); }
    // A granted code implies the entry.
    bool isLocked(const PermissionEntry &e) const;
    bool isOn(const PermissionEntry &e) const { return isGranted(e.code) || isLocked(e); }
    // Not locked and in exactly one of the two sets.
    bool isChanged(const PermissionEntry &e) const;
    QStringList added() const;
    QStringList removed() const;
    int changeCount() const { return int(added().size() + removed().size()); }
    bool isDirty() const { return changeCount() > 0; }
    // Ticked entries of the whole catalogue, no filter applied.
    int tickedTotal() const;

    void toggle(const QString &code, bool on);
    void setMany(const QList<const PermissionEntry *> &entries, bool on);
    void discard() { m_granted = m_original; }
    void markSaved() { m_original = m_granted; }

    // The first granted code of the entry's impliedBy, as a catalogue entry (null when none is
    // granted or the catalogue lacks it).
    const PermissionEntry *carrier(const PermissionEntry &e) const;
    // "Included", "Included in Approve (team)" or "Included in <name>".
    QString includedIn(const PermissionEntry &e) const;

    // ---- Filters
    QString query; // trimmed
    Status status = Status::All;
    std::optional<QString> risk;
    std::optional<QString> enforcement;
    std::optional<QString> category;
    QSet<QString> collapsed;

    void clearFilters();
    bool filtersActive() const;
    bool passes(const PermissionEntry &e) const;
    // Entries that pass, of the selected category, in catalogue order.
    QList<const PermissionEntry *> visible() const;
    // Ticked and total entries of a category (all when none) that pass; the category
    // selection is not applied.
    QPair<int, int> countFor(const std::optional<QString> &categoryKey) const;
    // Category key and label, in order of first appearance.
    QList<QPair<QString, QString>> categories() const;
    // A group shows its tiles while a search is typed, even when folded.
    bool isFolded(const QString &categoryKey) const;

    // ---- Texts
    QString portal() const { return m_portal; }
    QString highRiskNote() const;

    struct ReviewLine
    {
        QString code;
        QString label;
        bool added = false;
        bool highRisk = false;
    };
    // Added codes, then removed ones, each sorted by label.
    QList<ReviewLine> reviewLines() const;
    int highRiskAdded() const;

    // Lower-cased words of a search.
    static QStringList queryWords(const QString &query);
    // One mark per character of text: inside a match of a word of the query.
    static QList<bool> matchMarks(const QString &text, const QString &query);
    // "<n> unsaved change" with "s" unless n is 1.
    static QString countedChanges(int n, const QString &noun);

private:
    QStringList m_granted;
    QStringList m_original;
    QString m_portal;
    QList<PermissionEntry> m_all;
    QHash<QString, int> m_byCode;
};
