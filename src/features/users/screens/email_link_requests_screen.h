#pragma once

// "Email Management": e-mail link and change requests waiting for approval, and every sign-in
// account's e-mail, set, changed or removed by an administrator.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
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
} // namespace send

class EmailLinkRequestsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit EmailLinkRequestsScreen(QWidget *parent = nullptr);
    ~EmailLinkRequestsScreen() override;

    bool isLoading() const { return m_loading; }
    // Not a super user: the screen shows "Access Denied" and reads and sends nothing.
    bool isDenied() const { return m_denied; }
    std::optional<QString> error() const { return m_error; }
    const QList<QJsonObject> &requests() const { return m_requests; }
    const QList<QJsonObject> &accounts() const { return m_accounts; }
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    std::optional<QString> busyKey() const { return m_busy; }
    send::SendGuard *sendGuard() const { return m_send; }
    AssetSearchField *searchField() const { return m_search; }

    // The whole lower-cased text is one address: name, "@", domain with a dot.
    static bool isEmail(const QString &text);
    // The account's trimmed e-mail, and whether it is linked (linked and not empty).
    static QString accountEmail(const QJsonObject &account);
    static bool isLinked(const QJsonObject &account);
    static bool matches(const QJsonObject &account, const QString &filter);
    // Whole days from the text's moment to now, both in UTC, counted down; none when unreadable.
    static std::optional<int> waitingDays(const QString &text, const QDateTime &now);
    // Whether "Save & link" may send typed for the account.
    static bool maySave(const QJsonObject &account, const QString &typed);
    QList<QJsonObject> visibleAccounts() const;

    QCoro::Task<> load();
    // Checks the right first, then loads.
    QCoro::Task<> enter();
    QCoro::Task<> approve(QJsonObject request);
    QCoro::Task<> reject(QJsonObject request);
    QCoro::Task<> removeEmail(QJsonObject account);
    QCoro::Task<> setEmail(QJsonObject account);

    // Tests set the clock of the waiting days.
    static void setClock(std::function<QDateTime()> clock);

signals:
    void rendered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // What a check after a time-out looks for in the reloaded lists.
    enum class Settled { RequestGone, AccountEmail };
    QCoro::Task<> act(QString key, std::function<QCoro::Task<>()> call, QString success,
                      Settled settled, qint64 id, QString email);
    QCoro::Task<send::CheckResult> checkSettled(Settled settled, qint64 id, QString email);
    void render();
    void refreshTab();
    QString layoutKey() const;
    int sideMargin() const;
    int innerWidth() const;
    QWidget *content();
    QWidget *toolbar();
    QWidget *requestsTab();
    QWidget *accountsTab();
    QWidget *requestCard(const QJsonObject &request);
    QWidget *accountCard(const QJsonObject &account);

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    QVBoxLayout *m_root = nullptr;
    QPointer<WorkforceScaffold> m_page;
    QPointer<QWidget> m_tabView;
    QVBoxLayout *m_tabHost = nullptr;
    std::unique_ptr<UserListHost> m_lists;
    LoadedStateView *m_listState = nullptr;
    AssetSearchField *m_search = nullptr;
    QString m_layoutKey;

    QList<QJsonObject> m_requests;
    QList<QJsonObject> m_accounts;
    bool m_loading = true;
    bool m_checking = true; // the right is being read
    bool m_denied = false;
    std::optional<QString> m_error;
    QString m_tab = QStringLiteral("requests");
    QString m_filter = QStringLiteral("ALL");
    std::optional<QString> m_busy;
};
