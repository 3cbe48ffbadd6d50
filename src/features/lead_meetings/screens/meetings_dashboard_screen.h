#pragma once

// The month's lead meetings of the signed-in user, a team or everyone: header, month switcher,
// people pickers, mode chips and search, KPI tiles, the Upcoming / Previous lists grouped by
// day, the month at a glance and the team breakdown. Everything comes from one dashboard load
// for the chosen month and people; the other filters narrow the lists on the client. Figures
// always name the month and people they were loaded for.

#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLineEdit;
class QVBoxLayout;
class QScrollArea;

class MeetingsDashboardScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Tab { Upcoming, Previous };

    explicit MeetingsDashboardScreen(QWidget *parent = nullptr);
    ~MeetingsDashboardScreen() override;

    // Loads the chosen month and people; completes when the load has ended.
    QCoro::Task<> load();

    int year() const { return m_year; }
    int month() const { return m_month; }
    Tab tab() const { return m_tab; }
    std::optional<QString> outcome() const { return m_outcome; }
    bool todayOnly() const { return m_todayOnly; }
    QString mode() const { return m_mode; }
    bool isLoading() const;
    // A reload of the figures on show runs under the thin progress line.
    bool showsReloadLine() const;
    LoadedStateView *state() const { return m_state; }
    const std::optional<MeetingsDashboard> &dashboard() const { return m_dashboard; }

    void changeMonth(int delta);
    void goToCurrentMonth();
    void selectTl(std::optional<qint64> id);
    void selectUser(std::optional<qint64> id, std::optional<QString> name = std::nullopt);
    void clearPeopleFilters();
    void showTab(Tab tab, std::optional<QString> bucket = std::nullopt);
    void showMoved(const QString &bucket);
    void toggleTodayOnly();
    void setMode(const QString &mode);
    void setSearch(const QString &text);

    // The meetings of list that pass mode, today-only and search, in order.
    QList<DashboardMeeting> filtered(const QList<DashboardMeeting> &list) const;
    // "Today · Monday, 3 Mar", "No date", ...
    static QString dayLabel(const std::optional<QDate> &day, const QDate &today);
    // 6 from 1000 px, 3 from 560, else 2.
    static int kpiColumns(int width);
    static QString monthLabel(int year, int month);
    // Cards are built in chunks of this many as the page is scrolled.
    static constexpr int kCardChunk = 12;
    int pendingCards() const { return int(m_pendingCards.size()); }

signals:
    void changed();

private:
    void rebuild();
    // Only the tiles and the meetings section, for the filters that narrow the lists.
    void refreshLists();
    QWidget *buildBody(bool wide);
    QWidget *header();
    QWidget *filterBar(bool wide);
    QWidget *kpiTiles();
    QWidget *meetingsSection();
    QWidget *glanceSection();
    QWidget *teamSection();
    bool hasListFilters() const;
    QList<MeetingMember> pickablePeople() const;
    QString nameFor(qint64 id) const;
    QString leaderNameFor(qint64 id) const;
    QList<DashboardMeeting> shownList() const;
    void openDetails(const DashboardMeeting &meeting);
    // Adds up to count more cards of the shown list (a long month is built as it is scrolled).
    void appendCards(int count);
    void fillViewport();
    QCoro::Task<> reloadAfter();

    LiveState *m_live = nullptr;
    QWidget *m_holder = nullptr;
    QPointer<QScrollArea> m_scroll;
    // The reader's place in the page, read off a body that showed the rows.
    int m_scrollPlace = 0;
    bool m_bodyShowsRows = false;
    QLineEdit *m_search = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;
    QPointer<QWidget> m_cardHost;
    QPointer<QWidget> m_tiles;
    QPointer<QWidget> m_section;
    QList<DashboardMeeting> m_pendingCards;
    std::optional<QDate> m_lastDay;
    bool m_firstCard = true;
    bool m_wide = false;

    int m_year = 0;
    int m_month = 0;
    std::optional<MeetingsDashboard> m_dashboard;
    // What the dashboard shown was loaded for.
    bool m_reloadingShown = false;
    int m_loadedYear = 0;
    int m_loadedMonth = 0;
    std::optional<qint64> m_loadedTl;
    std::optional<qint64> m_loadedUser;
    QString m_error;
    Tab m_tab = Tab::Upcoming;
    std::optional<Tab> m_drawnTab; // the tab the list was last drawn for
    std::optional<QString> m_outcome;
    QString m_mode = QStringLiteral("ALL");
    bool m_todayOnly = false;
    QString m_searchText;
    std::optional<qint64> m_tl;
    std::optional<qint64> m_user;
    std::optional<QString> m_userName;
};
