#pragma once

#include "core/load_guard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

// One portal the user may switch to.
struct PortalTarget
{
    // Resolves the portal's home route, or none when the user may not enter (the builder has
    // already told the user why, with showNavSnack).
    using HomeBuilder = std::function<QCoro::Task<std::optional<QString>>(QWidget *context)>;

    QString portal; // "CRM", "LMS" or "HRMS"
    QString label;  // shown after "Switch to "
    HomeBuilder homeBuilder;
};

// What a shell offers: its targets in display order and the portal the user is in.
struct PortalSwitcher
{
    QList<PortalTarget> targets;
    QString currentPortal;
};

// A "Switch to " button for every other portal the user may enter. Choosing one stores it as
// the current portal and opens its home as the only route.
class PortalSwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit PortalSwitchButton(const PortalSwitcher &switcher, QWidget *parent = nullptr);

    const PortalSwitcher &switcher() const { return m_switcher; }
    // The portals offered now, in display order.
    QStringList offeredPortals() const;
    // The targets offered for the allowed portal codes: not the current portal, and (unless
    // allowed is empty) only those allowed; exact comparisons.
    static QList<PortalTarget> offered(const PortalSwitcher &switcher, const QStringList &allowed);

signals:
    // The buttons were rebuilt (the allowed portals arrived).
    void offersChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> loadAllowed();
    QCoro::Task<> switchTo(PortalTarget target);
    void rebuild();

    PortalSwitcher m_switcher;
    QStringList m_allowed;
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
    bool m_switching = false;
    LoadGuard m_loads;
};

// Shows the switcher in a dialog (a click outside closes it): a white card at most 320 wide.
void openPortalSwitcherDialog(QWidget *context, const PortalSwitcher &switcher);
