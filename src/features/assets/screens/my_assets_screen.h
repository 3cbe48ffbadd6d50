#pragma once

// An employee's own assets, the requests they raised and the published asset policies. The
// policies and the own assets load independently; "No employee record" shows only when the
// server says there is none, other failures show the error with a retry.

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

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

    bool isLoading() const { return m_loading; }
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
    QWidget *ownProblem(const QString &tail);

    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_current = nullptr;
    HeaderIconButton *m_reload = nullptr;
    QString m_tab = QStringLiteral("assets");
    QList<QJsonObject> m_assets, m_requests, m_policies;
    bool m_loading = true;
    int m_generation = 0;
    bool m_noRecord = false;   // the server has no employee record for the user
    QString m_ownError;        // own assets and requests could not be read
    QString m_policyError;     // policies could not be read
    send::SendGuard *m_withdraw = nullptr;
};

namespace my_assets {
inline QString route() { return QStringLiteral("/hrms/my-assets"); }
void registerRoutes(Navigator &navigator);
} // namespace my_assets
