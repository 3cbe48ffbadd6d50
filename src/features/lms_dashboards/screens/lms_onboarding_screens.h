#pragma once

// The LMS onboarding list (won leads being onboarded, filtered by type and searched) and one
// lead's onboarding detail with its five documents, each viewed or replaced by an upload of an
// allowed document or image type under the size cap.

#include "features/lms_dashboards/services/dashboard_service.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ListEntrance;
class LiveState;
class LoadedStateView;
class OnboardingListModel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QVBoxLayout;

class LmsOnboardingListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LmsOnboardingListScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    void setFilter(const QString &filter);
    void setSearch(const QString &text);
    bool isLoading() const { return m_loading; }
    QString filter() const { return m_filter; }
    OnboardingListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    const ListEntrance *entrance() const { return m_entrance; }
    QCoro::Task<> openLead(int row);

signals:
    void loaded();

private:
    void renderState();

    LiveState *m_live = nullptr;
    OnboardingListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    ListEntrance *m_entrance = nullptr;
    LoadedStateView *m_state = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QWidget *> m_chips;
    QString m_filter = QStringLiteral("ALL");
    bool m_loading = true;
    quint64 m_request = 0;
};

namespace send {
class SendGuard;
}

class LMSOnboardingDetailScreen : public QWidget
{
    Q_OBJECT
public:
    struct Document
    {
        QString title;
        QString pathKey;
        QString field;
    };
    static const QList<Document> &documents();
    // Extensions an upload may have, and its size cap in bytes.
    static QStringList allowedExtensions();
    static constexpr qint64 kMaxUploadBytes = 10 * 1024 * 1024;

    explicit LMSOnboardingDetailScreen(LMSLead lead, QWidget *parent = nullptr);

    QCoro::Task<> loadDetail();
    QCoro::Task<> upload(QString field);
    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &detail() const { return m_detail; }
    // The document paths of the detail: "client", else "associate".
    QJsonObject paths() const;
    bool isBusy(const QString &field) const;
    QString uploadError(const QString &field) const { return m_errors.value(field); }

signals:
    void loaded();

private:
    void render();

    LMSLead m_lead;
    LiveState *m_live = nullptr;
    bool m_loading = true;
    std::optional<QJsonObject> m_detail;
    QString m_error; // the newest load's failure, empty once one succeeds
    // The send guard of each document's upload, made on its first upload.
    send::SendGuard *guardFor(const QString &field);
    QHash<QString, send::SendGuard *> m_sends;
    QHash<QString, QString> m_errors;
    quint64 m_request = 0;
    QVBoxLayout *m_column = nullptr;
};
