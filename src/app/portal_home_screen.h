#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class NavDockFrame;
class PortalShell;
class QLabel;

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
    CommonAppBar *crmAppBar() const;
    NavDockFrame *crmDockFrame() const;
    QString crmMenuError() const;

signals:
    // The body shows who is signed in (and, on the CRM home, the menu has been loaded).
    void loaded();

private:
    QWidget *buildBody(bool wide);
    void buildCrmFrame();
    QCoro::Task<> loadWho();
    QCoro::Task<> loadCrm();
    QCoro::Task<> switchCrmRole();
    void setWho(const QString &text);

    QString m_portal;
    LiveState *m_live = nullptr;
    QString m_whoText;
    bool m_loaded = false;
    QWidget *m_frame = nullptr;
    QPointer<QLabel> m_who;

    PortalShell *m_crm = nullptr;
    bool m_switchingRole = false;
};
