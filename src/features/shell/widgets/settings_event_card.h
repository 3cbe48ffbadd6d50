#pragma once

// One event of the notification settings: a collapsible card with a status dot, the event's
// label and status line, and, when open, its description and the role and user chips. The
// body is built the first time the card opens.

#include "features/shell/widgets/notification_settings_events.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class ChipGroupView;
class QLabel;
class QPushButton;

class SettingsEventCard : public QWidget
{
    Q_OBJECT
public:
    SettingsEventCard(const NotificationEvent &event, QWidget *parent = nullptr);

    const NotificationEvent &event() const { return m_event; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The choices offered and the chosen ids.
    void setChoices(const QList<QJsonObject> &roles, const QList<QJsonObject> &users,
                    const QList<qint64> &selectedRoles, const QList<qint64> &selectedUsers);
    // The chosen ids changed elsewhere.
    void setSelected(const QList<qint64> &roles, const QList<qint64> &users);
    // The status line, the dot and the border.
    void setCounts(int roleCount, int userCount);
    QString statusText() const;
    bool isConfigured() const { return m_configured; }

    // Null until the card has been opened once; the role group is null for people-involved
    // events.
    ChipGroupView *roleChips() const { return m_roleChips; }
    ChipGroupView *userChips() const { return m_userChips; }
    QPushButton *headerButton() const { return m_headerButton; }

signals:
    // Opened or closed by hand.
    void expandedChanged(bool expanded);
    void roleToggled(qint64 id, bool selected);
    void userToggled(qint64 id, bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildBody();
    QWidget *section(const QString &name, const QString &hint, const QList<QJsonObject> &entries,
                     const QList<qint64> &selected, int maxHeight, ChipGroupView **view);

    NotificationEvent m_event;
    bool m_expanded = false;
    bool m_configured = false;
    QList<QJsonObject> m_roles, m_users;
    QList<qint64> m_selectedRoles, m_selectedUsers;

    QPushButton *m_headerButton = nullptr;
    QLabel *m_dot = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_arrow = nullptr;
    QWidget *m_body = nullptr;
    ChipGroupView *m_roleChips = nullptr;
    ChipGroupView *m_userChips = nullptr;
};
