#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

class BuildBadge;
class LiveState;
class LoginController;
class PortalToggle;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class SavedLoginList;
class SignInButton;

// The sign-in screen of the three portals (route "/login"): a branding block and the login
// card. Everything it shows belongs to the one LoginController; every control calls one of
// its operations.
//
// Children for tests: "emailField", "passwordField" (QLineEdit), the QAction
// "showPasswordAction", "portalCRM"/"portalLMS"/"portalHRMS", "savedLogins" (SavedLoginList),
// "forgotPasswordButton", "signInButton", "downloadButtons", "buildBadge".
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);
    ~LoginScreen() override;

    LoginController *controller() const { return m_controller.get(); }
    // Branding and card side by side (wider than 900), else one scrolling column.
    bool isWideLayout() const { return m_wide; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildBrandingSection();
    QWidget *buildLoginCard();
    QLineEdit *buildTextField(const QString &label, const QString &iconName,
                              const QString &objectName, QWidget *parent);
    void applyLayout(bool wide);
    // Shows the controller's state.
    void rebuild();
    void startSignIn();
    void openForgotPassword();
    void playEntrance();

    std::shared_ptr<LoginController> m_controller;
    LiveState *m_live = nullptr;
    QPixmap m_logo;
    bool m_wide = false;
    bool m_layoutApplied = false;
    bool m_entered = false;
    bool m_syncing = false;

    QStackedLayout *m_views = nullptr;
    QWidget *m_wideView = nullptr;
    QWidget *m_wideBox = nullptr;
    QScrollArea *m_cardScroll = nullptr;
    QScrollArea *m_narrowScroll = nullptr;
    QWidget *m_narrowContent = nullptr;

    QWidget *m_branding = nullptr;
    QList<QLabel *> m_brandTexts;
    QList<QWidget *> m_brandItems;
    QWidget *m_card = nullptr;
    QList<QWidget *> m_cardItems;

    PortalToggle *m_portals = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QAction *m_showPassword = nullptr;
    SavedLoginList *m_savedLogins = nullptr;
    QPushButton *m_forgot = nullptr;
    SignInButton *m_signIn = nullptr;
    BuildBadge *m_badge = nullptr;
};
