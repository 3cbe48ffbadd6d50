#pragma once

// One paged, searchable list of clients or associates over the party directory: filters,
// search text (reloaded 350 ms after the last edit), pages loaded as the list scrolls, and
// only the newest first-page load applied. Used by the hub's gap buckets, the campaign desk,
// client connect, an associate's clients and the party picker.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
struct CrmDirectoryQuery;

struct CrmPartyListOptions
{
    std::optional<qint64> associateId;
    std::optional<qint64> employeeId;
    std::optional<QString> gap;
    QString initialSearch;
    QStringList products;
    bool team = false;
    QString type = QStringLiteral("client");
};

class CrmPartyListLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 350;

    // Starts the first load at once.
    explicit CrmPartyListLoader(CrmPartyListOptions options = {}, QObject *parent = nullptr);
    ~CrmPartyListLoader() override;

    QString type() const { return m_type; }
    bool clients() const { return m_type == QLatin1String("client"); }
    std::optional<QString> gap() const { return m_gap; }
    std::optional<qint64> employeeId() const { return m_employeeId; }
    std::optional<qint64> campaignId() const { return m_campaignId; }
    std::optional<qint64> associateId() const { return m_associateId; }
    QStringList products() const { return m_products; }
    bool showOwner() const { return m_showOwner; }
    const QList<QJsonObject> &rows() const { return m_rows; }
    const QMap<QString, int> &counts() const { return m_counts; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool loadMoreFailed() const { return m_loadMoreFailed; }
    std::optional<QString> error() const { return m_error; }
    // The search field's text as typed, and trimmed.
    QString searchText() const { return m_search; }
    QString query() const { return m_search.trimmed(); }
    // The filters and search asked for: another key is another list.
    QString viewKey() const;

    QCoro::Task<> reload();
    // The next page, unless a load runs, a failed page waits for its retry or none follows.
    QCoro::Task<> loadMore();
    QCoro::Task<> retryMore();
    // Every edit of the search field: the reload follows kSearchDelayMs after the last one.
    void onSearchChanged(const QString &text);
    void setType(const QString &type);
    void setGap(const std::optional<QString> &gap);
    void setEmployee(std::optional<qint64> employeeId);
    void setCampaign(std::optional<qint64> campaignId);
    // The same codes in any order count as unchanged.
    void setProducts(const QStringList &products);
    void setShowOwner(bool show);
    // False only when the first loaded row of that id says can_work false.
    bool canWorkOn(qint64 id) const;
    // Stops notifying and applying answers; a pending search reload is cancelled.
    void dispose();
    bool disposed() const { return m_disposed; }

    // The empty block's texts and icon for the present filters.
    struct EmptyText
    {
        QString title;
        QString message;
        QString icon;
    };
    EmptyText emptyText() const;

signals:
    void changed();

private:
    void filterChanged();
    void notify();
    // The directory query of the filters and search text for page.
    CrmDirectoryQuery directoryQuery(int page) const;

    QString m_type = QStringLiteral("client");
    std::optional<qint64> m_associateId;
    std::optional<qint64> m_employeeId;
    std::optional<qint64> m_campaignId;
    std::optional<QString> m_gap;
    QStringList m_products;
    bool m_team = false;
    QString m_search;
    bool m_showOwner = false;
    QList<QJsonObject> m_rows;
    QString m_rowsKey; // the view the rows answer
    QMap<QString, int> m_counts;
    int m_page = 0;
    bool m_hasMore = false;
    bool m_loading = true;
    bool m_loadingMore = false;
    bool m_loadMoreFailed = false;
    std::optional<QString> m_error;
    QTimer *m_debounce = nullptr;
    int m_request = 0;
    bool m_disposed = false;
};
