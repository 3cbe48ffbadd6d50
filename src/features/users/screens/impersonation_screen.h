#pragma once

// "Login as User": the directory from which a super user opens another person's account in a
// chosen portal, with the reason kept on the server's record, and the history of openings.

#include "features/users/models/impersonation_records.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class AssetSearchField;
class LiveState;
class QVBoxLayout;
class UserListHost;
class WorkforceScaffold;

namespace send {
class SendGuard;
struct CheckResult;
struct Outcome;
} // namespace send

class ImpersonationScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ImpersonationScreen(QWidget *parent = nullptr);
    ~ImpersonationScreen() override;

    // Only a super user who is not already working as someone else may use the screen.
    bool isDenied() const { return m_denied; }
    bool isLoading() const { return m_loading || m_checking; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> switching() const { return m_switching; }
    const QList<ImpersonationUser> &users() const { return m_users; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    AssetSearchField *searchField() const { return m_search; }

    // "ALL" everyone, "BLOCKED" who cannot be opened, else who has that portal.
    static bool matches(const ImpersonationUser &person, const QString &filter);
    int countOf(const QString &filter) const;
    // The people of the filter and the search text, in display order.
    QList<ImpersonationUser> visible() const;

    QCoro::Task<> load();
    void clearFilters();
    // The switch from a card: asks for the portal and reason, then opens the account.
    QCoro::Task<> open(ImpersonationUser person);

signals:
    void rendered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> enter();
    static QCoro::Task<send::Outcome> sendStart(ImpersonationUser person, QString portal,
                                                QString reason);
    // After a time-out: the list again; no answer means no session was switched here.
    QCoro::Task<send::CheckResult> checkStarted();
    void render();
    void refreshList();
    QString layoutKey() const;
    int contentWidth() const;
    int sideMargin() const;
    QWidget *content();
    QWidget *toolbar();
    QWidget *list();
    QWidget *userCard(const ImpersonationUser &person);
    void msg(const QString &text);

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_root = nullptr;
    QPointer<WorkforceScaffold> m_page;
    QPointer<QWidget> m_list;
    QVBoxLayout *m_listHost = nullptr;
    std::unique_ptr<UserListHost> m_lists;
    LoadedStateView *m_listState = nullptr;
    AssetSearchField *m_search = nullptr;
    QString m_layoutKey;

    bool m_checking = true;
    bool m_denied = false;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<ImpersonationUser> m_users;
    std::optional<ImpersonationEntry> m_openSession;
    QString m_filter = QStringLiteral("ALL");
    std::optional<QString> m_switching;
};
