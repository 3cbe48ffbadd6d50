#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class QLabel;

// The home page of a portal until that portal's own home is built: the portal's frame (the
// LMS page shell; the HRMS page shell) around a body that says which portal and role are
// signed in.
class PortalHomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PortalHomeScreen(const QString &portal, QWidget *parent = nullptr);

    QString portal() const { return m_portal; }
    // The text of the body: who is signed in, with which role.
    QString whoText() const { return m_whoText; }
    bool isLoaded() const { return m_loaded; }
    // The frame: an LmsPageShell or an HrmsPageShell.
    QWidget *frame() const { return m_frame; }

signals:
    // The body shows who is signed in.
    void loaded();

private:
    QWidget *buildBody(bool wide);
    QCoro::Task<> loadWho();
    void setWho(const QString &text);

    QString m_portal;
    LiveState *m_live = nullptr;
    QString m_whoText;
    bool m_loaded = false;
    QWidget *m_frame = nullptr;
    QPointer<QLabel> m_who;
};
