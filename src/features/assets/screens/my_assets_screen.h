#pragma once

// An employee's own assets, the requests they raised and the published asset policies. The
// policies and the own assets load independently; "No employee record" shows only when the
// server says there is none, other failures show the error with a retry.

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QVBoxLayout;
class WorkforceScaffold;
class HeaderIconButton;
class Navigator;

namespace send {
class SendGuard;
}

class MyAssetsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MyAssetsScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    // Own assets and requests (the first two tabs), and the policies: each loads on its own.
    LoadedStateView *ownState() const { return m_ownState; }
    LoadedStateView *policyState() const { return m_policyState; }
    QString tab() const { return m_tab; }
    void selectTab(const QString &key);
    WorkforceScaffold *scaffold() const { return m_scaffold; }
    QCoro::Task<> reload() { return load(); }
    QCoro::Task<> raise(QString kind, std::optional<qint64> assetId);
    QCoro::Task<> withdraw(QJsonObject request);

private:
    QCoro::Task<> load();
    void rebuild();
    QWidget *assetsTab();
    QWidget *requestsTab();
    QWidget *policiesTab();
    QWidget *assetCard(const QJsonObject &asset);
    QWidget *requestCard(const QJsonObject &request);
    QWidget *policyCard(const QJsonObject &policy);
    QWidget *noRecord(const QString &tail);

    WorkforceScaffold *m_scaffold = nullptr;
    QWidget *m_tabs = nullptr;
    LoadedStateView *m_ownState = nullptr;
    LoadedStateView *m_policyState = nullptr;
    QWidget *m_ownRows = nullptr;
    QWidget *m_policyRows = nullptr;
    HeaderIconButton *m_reload = nullptr;
    QString m_tab = QStringLiteral("assets");
    QList<QJsonObject> m_assets, m_requests, m_policies;
    bool m_noRecord = false; // the server has no employee record for the user
    QString m_noRecordText;  // the server's words for it
    send::SendGuard *m_withdraw = nullptr;
};

namespace my_assets {
inline QString route() { return QStringLiteral("/hrms/my-assets"); }
void registerRoutes(Navigator &navigator);
} // namespace my_assets
