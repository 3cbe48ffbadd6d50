#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;

// The home page of a portal until that portal's own home is built: it says which portal and
// role are signed in and offers sign-out.
class PortalHomeScreen : public QWidget
{
    Q_OBJECT
public:
    PortalHomeScreen(const QString &portal, QWidget *parent = nullptr);

private:
    QCoro::Task<> load();
    QCoro::Task<> signOut();

    QString m_portal;
    QLabel *m_who = nullptr;
    QPushButton *m_signOut = nullptr;
};
