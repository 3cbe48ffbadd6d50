#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class NavDockFrame;
class QLabel;
class QPushButton;

// The home page of a portal until that portal's own home is built: the portal's frame (the
// CRM bar with the bell, category bar and server menu; the LMS page shell; the HRMS page
// shell) around a body that says which portal and role are signed in.
class PortalHomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PortalHomeScreen(const QString &portal, QWidget *parent = nullptr);

    QString portal() const { return m_portal; }
    // The text of the body: who is signed in, with which role.
    QString whoText() const { return m_whoText; }
    bool isLoaded() const { return m_loaded; }
    // The frame: an LmsPageShell, an HrmsPageShell, or the CRM frame.
    QWidget *frame() const { return m_frame; }

    // CRM frame only (null otherwise).
    CommonAppBar *crmAppBar() const { return m_crmBar; }
    NavDockFrame *crmDockFrame() const { return m_crmDock; }
    QString crmMenuError() const { return m_menuError; }

signals:
    // The body shows who is signed in (and, on the CRM home, the menu has been loaded).
    void loaded();

private:
    QWidget *buildBody(bool wide);
    void buildCrmFrame();
    QCoro::Task<> loadWho();
    QCoro::Task<> loadCrm();
    QCoro::Task<> loadCrmMenu();
    QCoro::Task<> refreshCrm();
    QCoro::Task<> switchCrmRole();
    QCoro::Task<> logoutCrm();
    void setWho(const QString &text);

    QString m_portal;
    LiveState *m_live = nullptr;
    QString m_whoText;
    bool m_loaded = false;
    QWidget *m_frame = nullptr;
    QPointer<QLabel> m_who;

    CommonAppBar *m_crmBar = nullptr;
    NavDockFrame *m_crmDock = nullptr;
    QWidget *m_menuErrorStrip = nullptr;
    QLabel *m_menuErrorText = nullptr;
    QPushButton *m_menuRetry = nullptr;
    QString m_menuError;
    bool m_menuLoading = false;
    bool m_loggingOut = false;
    bool m_switchingRole = false;
};
