#pragma once

// The frame that the portal page shells share: the application bar in the brand blue, an
// optional strip that reports a failed menu load with a retry, the page body between the
// portal's docks (the side rail from an available width of 1000, else the pill dock), the
// body builder called again whenever the wide flag flips, the account in the rail and the
// bar, the portal switch targets, and logout. Subclasses fill a Setup (portal_shell_setup.h)
// and call setUp() once from their constructor.

#include "features/shell/widgets/portal_switch_button.h"

#include <QColor>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ErrorRetryBlock;
class LiveState;
class NavDockFrame;
class QVBoxLayout;

// Builds a page body for the wide flag into layout (stretch 1) in place of body, unless
// builtFor already holds that flag. The old body is hidden and deleted later; a null builder
// leaves no body.
void rebuildWideBody(QVBoxLayout *layout, QWidget *&body, std::optional<bool> &builtFor,
                     const std::function<QWidget *(bool wide)> &builder, bool wide);

class PortalShell : public QWidget
{
    Q_OBJECT
public:
    using BodyBuilder = std::function<QWidget *(bool wide)>;
    struct Setup;

    // What the identity load of a shell reads from the session.
    struct Identity
    {
        QString displayName;
        QString email;
        std::optional<QString> role;
        QStringList portals;
    };
    using RoleReader = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit PortalShell(QWidget *parent = nullptr);
    ~PortalShell() override;

    // Builds the bar, the docks and the body; called once.
    void setUp(const Setup &setup);

    bool isWide() const;
    // The signed-in user, once the shell's identity load has shown it.
    QString displayName() const { return m_displayName; }
    QString email() const { return m_email; }
    bool hasOtherPortals() const { return m_hasOtherPortals; }

    CommonAppBar *appBar() const { return m_bar; }
    NavDockFrame *dockFrame() const { return m_frame; }
    QWidget *body() const { return m_body; }
    // The server menu of the last load (empty after a failed one) and that failure.
    QJsonArray menus() const { return m_menus; }
    QString menuError() const { return m_menuError; }

    // Fetches the portal's menu from the server into the docks; a failure shows the strip
    // with its retry (Setup::serverMenu). Emits serverMenuLoaded when it ends.
    QCoro::Task<> loadServerMenu();
    // Reads the display name, e-mail, role and allowed portals; what could not be read stays
    // empty.
    static QCoro::Task<Identity> readIdentity(RoleReader readRole);
    // A switch target whose home is given when the stored allowed portals hold the portal;
    // otherwise refusal shows as a navigation notice in refusalColor and no home is given.
    static PortalTarget switchTarget(const QString &portal, const QString &home,
                                     const QString &refusal, const QColor &refusalColor);

signals:
    void serverMenuLoaded();

protected:
    bool isLive() const;
    // Keeps the signed-in user and shows it in the docks and the bar's account menu. A user of
    // more than one portal is offered switcher: by the docks, and by the menu's switch entry
    // in the switcher dialog.
    void showIdentity(const Identity &identity, const QString &roleLabel,
                      const PortalSwitcher &switcher);

private:
    QCoro::Task<> logout();
    void buildBody(bool wide);
    ErrorRetryBlock *buildMenuErrorStrip();

    BodyBuilder m_builder;
    std::function<QJsonArray(const QJsonArray &)> m_shapeMenu;
    std::function<QCoro::Task<>()> m_beforeSignOut;
    LiveState *m_live = nullptr;
    QString m_displayName;
    QString m_email;
    bool m_hasOtherPortals = false;
    bool m_menuLoading = false;
    bool m_loggingOut = false;
    QJsonArray m_menus;
    QString m_menuError;
    std::optional<bool> m_bodyWide;

    CommonAppBar *m_bar = nullptr;
    ErrorRetryBlock *m_menuErrorStrip = nullptr;
    NavDockFrame *m_frame = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
};
