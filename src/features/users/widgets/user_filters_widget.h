#pragma once

// The filter bar of the user directory: the search field, the portal and status drop-downs
// and, while a filter is active, "Clear". It filters nothing itself: it reports each change.

#include <QList>
#include <QWidget>

class CompactFilterBar;
class QPushButton;
class QVBoxLayout;
class SearchableDropdown;
class SmartSearchField;
struct SearchSuggestion;

class UserFiltersWidget : public QWidget
{
    Q_OBJECT
public:
    static const QString kHistoryKey; // "user_access_usernames"

    explicit UserFiltersWidget(QWidget *parent = nullptr);

    // One sideways-scrolling row (narrow windows) or wrapped lines.
    void setCompact(bool compact);
    bool isCompact() const;

    SmartSearchField *searchField() const { return m_search; }
    void setSuggestions(const QList<SearchSuggestion> &suggestions);
    // Shows the filter values and whether "Clear" is offered.
    void showState(const QString &portal, const QString &status, bool active);
    // Empties the search field and its ghost.
    void clearSearch();

signals:
    void searchChanged(const QString &text);
    void portalChanged(const QString &portal);
    void statusChanged(const QString &status);
    void clearRequested();

private:
    SmartSearchField *m_search = nullptr;
    SearchableDropdown *m_portal = nullptr;
    SearchableDropdown *m_status = nullptr;
    QPushButton *m_clear = nullptr;
    CompactFilterBar *m_bar = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
