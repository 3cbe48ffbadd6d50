#pragma once

#include "features/access/models/data_scope_cards.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
struct CheckResult;
} // namespace send

class DataScopeCardView;
class LiveState;
class LoadedStateView;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The data scopes of a role (read and saved on the server) or of one person (handed back
// through the hooks). Save stays off until the models, the current scopes and every field list
// have loaded: saving after a failed load would send an incomplete list. Closes with true
// after a save.
class RoleDataScopeScreen : public QWidget
{
    Q_OBJECT
public:
    RoleDataScopeScreen(std::optional<qint64> roleId, QString subjectName,
                        DataScopeHooks hooks = {}, QWidget *parent = nullptr);
    ~RoleDataScopeScreen() override;

    bool isLoading() const { return m_busy; }
    bool isPersonMode() const { return bool(m_hooks.save); }
    const QList<DataScopeCard> &cards() const { return m_cards; }

    QCoro::Task<> load();
    QCoro::Task<> save();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildCards();
    void refresh();
    // After a time-out: the role's scopes as the server holds them now are the ones sent.
    QCoro::Task<send::CheckResult> checkSaved(QJsonArray sent);

    std::optional<qint64> m_roleId;
    QString m_subjectName;
    DataScopeHooks m_hooks;
    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    bool m_busy = false;
    bool m_complete = false;
    QList<DataScopeCard> m_cards;
    QList<DataScopeCardView *> m_views;

    QWidget *m_bodyHolder = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_veil = nullptr;
    QPushButton *m_save = nullptr;
};
