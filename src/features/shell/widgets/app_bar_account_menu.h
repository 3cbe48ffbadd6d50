#pragma once

#include <QMenu>

// The account menu of the application bar ("appBarAccountMenu"): a header with the user's
// avatar, name, e-mail and designation, then "Change photo", the portal or role switch (when
// switchText is given) and "Logout". The header and its divider are left out when neither a
// name nor an e-mail is known; the header is rebuilt each time the menu is about to show.
class AppBarAccountMenu : public QMenu
{
    Q_OBJECT
public:
    explicit AppBarAccountMenu(const QString &switchText, QWidget *parent = nullptr);

    void setAccount(const QString &userName, const QString &userEmail);

    // The avatar's label: the trimmed name, else the trimmed e-mail.
    static QString avatarLabel(const QString &userName, const QString &userEmail);

signals:
    void changePhotoChosen();
    void switchChosen();
    void logoutChosen();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildHeader();

    QString m_name;
    QString m_email;
    QWidget *m_header = nullptr;
};
