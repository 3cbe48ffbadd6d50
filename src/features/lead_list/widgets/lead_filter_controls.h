#pragma once

// The controls with which the "My Leads" list's filters are set: the status chip with its
// menu, the quick-filter chips (Star, Product, Type, Source) with their multi-choice sheet, the
// date chip with its preset sheet, the user chip with the user menu, and the filters panel.
// Each writes the list state's filters and the rows follow at once; the chips follow the state.
//
//     auto *controls = new LeadFilterControls(state, screen);
//     bar->addWidget(controls->statusChip(bar));
//     bar->addWidget(controls->quickFilterChip(LeadFilterControls::Quick::Star, bar));
//
// Date presets count India calendar days.

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>

class LeadFilterChip;
class LeadListState;
class QWidget;
class Spinner;

class LeadFilterControls : public QObject
{
    Q_OBJECT
public:
    enum class Quick { Star, Product, Type, Source };
    Q_ENUM(Quick)

    // screen: what the menus, sheets and the panel open over; the controls live as long as it.
    LeadFilterControls(LeadListState *state, QWidget *screen);

    // The status chip ("statusChip") followed by a small spinner ("statusChipSpinner") shown
    // while the lost leads load.
    QWidget *statusChip(QWidget *parent);
    LeadFilterChip *quickFilterChip(Quick kind, QWidget *parent);
    // dense: the narrow layout's smaller form.
    LeadFilterChip *dateChip(bool dense, QWidget *parent);
    // maxTextWidth: 60 in the campaigns panel, 90 in the narrow top bar.
    LeadFilterChip *userChip(int maxTextWidth, QWidget *parent);

    QCoro::Task<> openStatusMenu(QPoint globalPos);
    QCoro::Task<> openQuickPicker(Quick kind);
    QCoro::Task<> openDatePicker();
    QCoro::Task<> openUserMenu(QPoint globalPos);
    QCoro::Task<> openFiltersPanel();

    // The date chip's label; empty with no date set.
    QString dateRangeLabel() const;
    static QString quickTitle(Quick kind);

    // The list's "add filtered leads to campaign" action, run by the filters panel.
    void setAddFilteredAction(std::function<void()> action) { m_addFiltered = std::move(action); }

    // The day presets count from (tests pin it; invalid: India's date now).
    QDate today() const;
    void setTodayForTesting(const QDate &day) { m_fixedToday = day; }

private:
    void refresh();
    void applyPicks(Quick kind, const QStringList &picks);

    QPointer<LeadListState> m_state;
    QWidget *m_screen = nullptr;
    std::function<void()> m_addFiltered;
    QDate m_fixedToday;
    QList<QPointer<LeadFilterChip>> m_statusChips;
    QList<QPointer<Spinner>> m_spinners;
    QList<std::pair<Quick, QPointer<LeadFilterChip>>> m_quickChips;
    QList<QPointer<LeadFilterChip>> m_dateChips;
    QList<QPointer<LeadFilterChip>> m_userChips;
};
