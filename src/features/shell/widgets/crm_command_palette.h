#pragma once

#include "features/shell/models/crm_nav.h"
#include "features/shell/models/nav_prefs.h"
#include "features/shell/widgets/nav_overlay.h"

#include <QJsonArray>
#include <QPointer>
#include <functional>
#include <optional>

class NavEntryFilterModel;
class NavEntryModel;
class PaletteListView;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QAbstractAnimation;
class QHBoxLayout;

// The command palette: a modal search card over a portal's menu tree with its pins
// ("QUICK ACCESS"), recent destinations ("RECENT") and every entry ("EVERYTHING"), filtered
// as the user types ("RESULTS"). A choice closes it and hands the route to onSelect.
class CrmCommandPalette : public NavOverlay
{
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const QString &route)>;

    struct Setup
    {
        std::optional<QString> initialQuery;
        QJsonArray menus;
        bool menuLoaded = false;
        SelectCallback onSelect;
        QString portal;                // for the pins and recents
        RouteAvailable routeAvailable; // null: every route
    };

    CrmCommandPalette(QWidget *context, Setup setup);

    // Shows the palette over context's window (a route of its navigator) and completes when it
    // closes.
    static QCoro::Task<> open(QWidget *context, std::optional<QString> initialQuery,
                              QJsonArray menus, bool menuLoaded, SelectCallback onSelect,
                              QString portal, RouteAvailable routeAvailable = {});
    static const QString routeName;

    QString query() const { return m_query; }
    // The entries matching the query, in menu order.
    QList<NavEntry> filtered() const;
    const QList<NavLink> &pinned() const { return m_pinned; }
    const QList<NavLink> &recent() const { return m_recent; }
    bool isPinned(const QString &route) const;

protected:
    QRect cardGeometry() const override;
    void paintUnderCard(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildSearchBar();
    QWidget *buildLists();
    QWidget *buildEmptyState();
    QWidget *buildFooter();
    void loadPrefs();
    void refreshContent();
    void rebuildPins();
    void select(const QString &route, const QString &name);
    void togglePin(const QString &route, const QString &name);
    void submit();
    int naturalCardHeight() const;
    int maxCardHeight() const;
    // The top of the card centred at its current height.
    int centredCardTop() const;

    Setup m_setup;
    QString m_query;
    QList<NavLink> m_pinned;
    QList<NavLink> m_recent;
    qreal m_shift = 0;
    qreal m_progress = 1;
    // Fixed when the palette shows (and when the window is resized): typing that changes the
    // list's height does not move the card.
    std::optional<int> m_cardTop;

    QWidget *m_card = nullptr;
    QWidget *m_searchBar = nullptr;
    QWidget *m_footer = nullptr;
    QLineEdit *m_field = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyHint = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_lists = nullptr;
    QWidget *m_pinSection = nullptr;
    QHBoxLayout *m_pinLayout = nullptr;
    QWidget *m_recentSection = nullptr;
    QLabel *m_resultsCaption = nullptr;
    PaletteListView *m_recentView = nullptr;
    PaletteListView *m_resultsView = nullptr;
    NavEntryModel *m_entryModel = nullptr;
    NavEntryModel *m_recentModel = nullptr;
    NavEntryFilterModel *m_filter = nullptr;
    QPointer<QAbstractAnimation> m_entrance;
};
