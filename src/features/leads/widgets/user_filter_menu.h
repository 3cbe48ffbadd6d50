#pragma once

// The pop-up with which the lead list's user picks the assignees whose leads it shows. It opens
// at the press point, lists the offered users with their lead counts, and reports the picked
// names after every tick; it stays open until a press beside it. Users are searchable when
// more than eight are offered. "Unassigned" stands for leads without assignee.

#include "features/leads/widgets/filter_menu_overlay.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QStringList>

#include <functional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class FilterMenuPanel;
class FilterMenuRow;

// Offered users in the order shown: (name, number of leads).
using UserFilterOffer = QList<QPair<QString, int>>;
// Called after each change with the picked names (in picking order); empty: no user filter.
using UserFilterChanged = std::function<void(const QStringList &picked)>;

// Where the panel goes on a screen of the given size for a press at anchor.
struct UserMenuPlacement
{
    int left = 0;
    int top = 0;
    int width = 0;
    int maxHeight = 0;
};
UserMenuPlacement userMenuPlacement(const QPoint &anchor, const QSize &screen);

class UserFilterMenu : public FilterMenuOverlay
{
    Q_OBJECT
public:
    static const QString kAllUsers;   // "All users"
    static const QString kUnassigned; // "Unassigned"
    static const QString kNoMatch;    // "No user matches"
    static const QString kNoUsers;    // "No users in this campaign"
    static const QString kSearchHint; // "Search users"

    UserFilterMenu(QWidget *context, const QPoint &globalPos, const QStringList &picked,
                   UserFilterChanged onChanged, const UserFilterOffer &offered);

    QStringList picked() const { return m_picked; }
    FilterMenuPanel *panel() const { return m_panel; }
    QLineEdit *searchField() const { return m_search; }

protected:
    void placePanels() override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void updateTicks();
    void styleRow(FilterMenuRow *r, bool picked, bool italic);
    FilterMenuRow *row(const QString &label, bool picked, const QString &count, bool italic);
    void toggle(const QString &name);
    void clear();

    QPoint m_global;
    QStringList m_picked;
    UserFilterChanged m_onChanged;
    UserFilterOffer m_offered;
    FilterMenuPanel *m_panel = nullptr;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

// Opens the user menu at globalPos over context's window; completes when it has closed.
QCoro::Task<> showUserFilterMenu(QWidget *context, const QPoint &globalPos,
                                 const QStringList &picked, UserFilterChanged onChanged,
                                 const UserFilterOffer &offered);
