#pragma once

// Who is told of each notification event besides the people the server always tells: one
// collapsible card per event with role and user chips, saved all at once. The screen loads
// the CRM roles, the CRM users and the saved settings; when any of them fails it shows the
// failure with a retry and cannot save, so a broken load never blanks the stored settings.

#include "features/shell/widgets/notification_settings_events.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

class AppLoader;
class ErrorRetryBlock;
class CommonAppBar;
class LiveState;
class LoadedStateView;
class NotificationBell;
class NotificationCategoryBar;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SettingsEventCard;
class Spinner;

class NotificationSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit NotificationSettingsScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const;
    // All three loads succeeded: the settings may be saved.
    bool canSave() const { return m_loadedOk; }
    QString loadError() const { return m_loadError; }

    QList<qint64> selectedRoles(const QString &type) const { return m_selectedRoles.value(type); }
    QList<qint64> selectedUsers(const QString &type) const { return m_selectedUsers.value(type); }
    bool isExpanded(const QString &type) const { return m_expanded.value(type); }
    int configuredCount() const;
    SettingsEventCard *card(const QString &type) const { return m_cards.value(type); }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *expandButton() const { return m_expandButton; }
    CommonAppBar *appBar() const { return m_appBar; }
    NotificationBell *bell() const { return m_bell; }
    NotificationCategoryBar *categoryBar() const { return m_bar; }

    // Chip toggles.
    void setRoleSelected(const QString &type, qint64 id, bool selected);
    void setUserSelected(const QString &type, qint64 id, bool selected);
    // Opens every card when one is closed, else closes them all.
    void toggleExpandAll();

    QCoro::Task<> loadData();
    QCoro::Task<> saveSettings();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void renderCounts(const QString &type);
    void renderSummary();
    void setSaving(bool saving);
    using Choices = QHash<QString, QList<qint64>>;
    // Every event's setting, one request each; refusals named in the outcome's message.
    static QCoro::Task<send::Outcome> sendAll(Choices roles, Choices users);
    // After a time-out: the settings as the server holds them now are the ones sent.
    static QCoro::Task<send::CheckResult> checkSaved(Choices roles, Choices users);

    LiveState *m_live = nullptr;
    bool m_loading = true;
    send::SendGuard *m_send = nullptr;
    bool m_loadedOk = false;
    QString m_loadError;
    QList<QJsonObject> m_roles;
    QList<QJsonObject> m_users;
    QHash<QString, QList<qint64>> m_selectedRoles;
    QHash<QString, QList<qint64>> m_selectedUsers;
    QHash<QString, bool> m_expanded;

    CommonAppBar *m_appBar = nullptr;
    NotificationBell *m_bell = nullptr;
    NotificationCategoryBar *m_bar = nullptr;
    QPushButton *m_expandButton = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_summary = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QHash<QString, SettingsEventCard *> m_cards;
    QPushButton *m_save = nullptr;
    Spinner *m_saveSpinner = nullptr;
};
