#pragma once

// The asset policies HR publishes and every employee reads under My Assets: the list with its
// figures, search and documents, and (with the asset edit right) upload and delete. A policy
// is published on its own form page; a new version is a new policy.

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "platform/file_selector.h"

class AssetSearchField;
class LoadedStateView;
class Navigator;
class PerfSaveBar;
class QVBoxLayout;
class HeaderIconButton;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

class AssetPolicyScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssetPolicyScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    bool canEdit() const { return m_canEdit; }
    WorkforceScaffold *scaffold() const { return m_scaffold; }
    QStringList statTexts() const;
    void setSearch(const QString &text);
    QList<QJsonObject> visible() const;
    QCoro::Task<> reload() { return load(); }

private:
    QCoro::Task<> resolvePermissions();
    QCoro::Task<> load();
    QCoro::Task<> remove(QJsonObject policy);
    QCoro::Task<> upload();
    void rebuild();
    QWidget *policyCard(const QJsonObject &policy);

    WorkforceScaffold *m_scaffold = nullptr;
    QVBoxLayout *m_body = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr;        // the search bar and the cards, refilled on every rebuild
    QWidget *m_uploadFirst = nullptr; // on the empty state, for those who may upload
    QWidget *m_upload = nullptr;
    HeaderIconButton *m_reload = nullptr;
    QString m_search;
    QList<QJsonObject> m_policies;
    bool m_canEdit = false;
    send::SendGuard *m_deleteSend = nullptr; // locks every card's delete while one runs
};

class LeaveGuard;

class PolicyUploadScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PolicyUploadScreen(QWidget *parent = nullptr);

    PerfSaveBar *saveBar() const { return m_bar; }
    void setFile(std::optional<platform::PickedFile> file);
    void setEffective(const QString &date);
    QCoro::Task<> save();

private:
    void rebuild();
    void refreshBar();
    QCoro::Task<> pickFile();

    QString m_title, m_description, m_version, m_effective;
    std::optional<platform::PickedFile> m_file;
    PerfSaveBar *m_bar = nullptr;
    QVBoxLayout *m_docHolder = nullptr;
    QWidget *m_doc = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr; // what was typed or picked, not yet published
};

namespace asset_policies {
inline QString route() { return QStringLiteral("/hrms/asset-policies"); }
inline QString uploadRoute() { return QStringLiteral("/hrms/asset-policy-upload"); }
// From this width the upload form puts its two sections side by side.
inline constexpr int kSideBySide = 980;
void registerRoutes(Navigator &navigator);
} // namespace asset_policies
