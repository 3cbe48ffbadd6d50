#pragma once

// The application bar of most pages: the brand mark, the page title or the page's own header
// controls, a row of round action buttons and the account area (the account menu with
// "Change photo", the portal or role switch and "Logout", or a plain logout button). Under a
// window width of 640 the brand texts, the level pill and the header controls are dropped.
// With showCategoryBar the notification category bar sits below it while the CRM shell shows.
// Its parts: AppBarLogoTile, AppBarBrand, AppBarLevelPill, AppBarAccountButton and
// AppBarAccountMenu.

#include <QColor>
#include <QFont>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AppBarAccountMenu;
class AppBarLevelPill;
class ElidedLabel;
class HeaderIconButton;
class NotificationBell;
class NotificationCategoryBar;
class QHBoxLayout;

class CommonAppBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 48;
    static constexpr int kNarrowBelow = 640; // window width

    struct Options
    {
        QString title;
        // Adds a "Refresh" button, disabled while the refresh runs; its failure is the page's
        // business (the bar shows nothing).
        std::function<QCoro::Task<>()> onRefresh;
        // Enables the account area (menu or "Logout" button) and the level pill.
        std::function<void()> onLogout;
        bool showNotificationBell = false; // the CRM bell
        bool showCategoryBar = false;      // the notification category bar below the bar
        QColor backgroundColor;            // invalid: white
        QColor iconColor;                  // invalid: white on a dark bar, black on a light one
        std::optional<QFont> titleFont;
        QColor titleColor;              // invalid: white or black; also colours the brand text
        std::function<void()> onSwitch; // the menu entry "switch_role"
        bool showRoleSwitch = false;    // offers the icon menu when no user name is known
        QString userName;
        QString userEmail;
        QList<QWidget *> leadingActions;  // before the built-in buttons; the bar owns them
        QList<QWidget *> trailingActions; // after the bell
        QWidget *headerContent = nullptr; // beside the title on wide windows
    };

    enum class AccountArea { None, AvatarMenu, IconMenu, LogoutButton };

    explicit CommonAppBar(Options options, QWidget *parent = nullptr);
    ~CommonAppBar() override;

    // The account details arrive after the page's identity load.
    void setAccount(const QString &userName, const QString &userEmail,
                    std::function<void()> onSwitch);
    // Off while a sign-out runs: the account trigger or the logout button is disabled.
    void setAccountEnabled(bool enabled);

    QString title() const { return m_options.title; }
    AccountArea accountArea() const { return m_accountArea; }
    QMenu *accountMenu() const;
    // The trigger of the account menu, or the logout button.
    QWidget *accountControl() const { return m_accountControl; }
    // The avatar's label: the trimmed name, else the trimmed e-mail.
    QString avatarLabel() const;

    bool isDark() const { return m_dark; }
    // A window narrower than 640.
    bool isNarrow() const { return m_narrow; }
    QColor barColor() const { return m_bar; }
    QColor iconColor() const { return m_icon; }
    QColor accentColor() const { return m_accent; }
    QColor textColor() const { return m_text; }
    QColor badgeRingColor() const;
    QColor avatarRingColor() const;
    int elevation() const;
    QColor shadowColor() const;
    // 48, plus the category bar's height (44, more while it shows a failure) while it shows.
    int preferredHeight() const;

    HeaderIconButton *refreshButton() const { return m_refresh; }
    NotificationBell *notificationBell() const { return m_bell; }
    NotificationCategoryBar *categoryBar() const { return m_categoryBar; }

    // Whether the page holding widget sits above another page of its navigator.
    static bool pageCanGoBack(const QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTitleArea(QHBoxLayout *row);
    void buildActions(QHBoxLayout *row);
    void rebuildAccount();
    void updateLevelPill();
    void updateNarrow();
    void updateBackButton();
    void watchWindow();
    void watchNavigator();
    QCoro::Task<> runRefresh();

    Options m_options;
    bool m_dark = false;
    bool m_narrow = false;
    bool m_accountEnabled = true;
    bool m_refreshing = false;
    QColor m_bar;
    QColor m_icon;
    QColor m_accent;
    QColor m_text;
    AccountArea m_accountArea = AccountArea::None;

    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_row = nullptr;
    HeaderIconButton *m_back = nullptr;
    QWidget *m_brand = nullptr;
    ElidedLabel *m_title = nullptr;
    QWidget *m_headerGap = nullptr;
    HeaderIconButton *m_refresh = nullptr;
    NotificationBell *m_bell = nullptr;
    AppBarLevelPill *m_levelPill = nullptr;
    QWidget *m_accountSlot = nullptr;
    QHBoxLayout *m_accountLayout = nullptr;
    QWidget *m_accountControl = nullptr;
    QPointer<AppBarAccountMenu> m_menu;
    NotificationCategoryBar *m_categoryBar = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_watchedNavigator;
};
