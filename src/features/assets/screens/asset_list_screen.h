#pragma once

// The asset register: figures for the whole register, status chips with counts, a search, a
// card per asset (a list view, so thousands stay cheap) and a banner for returned assets that
// wait to be routed. Opens the detail page, routes returned assets and imports from Excel.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class AssetCardDelegate;
class AssetFilterBar;
class AssetListModel;
class AssetSearchField;
class LoadedStateView;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class WorkforceScaffold;
class HeaderIconButton;

class AssetListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AssetListScreen(QWidget *parent = nullptr);
    ~AssetListScreen() override;

    QCoro::Task<> reload() { return load(); }
    bool isLoading() const { return m_loading; }
    bool canManage() const { return m_canManage; }
    AssetListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    WorkforceScaffold *scaffold() const { return m_scaffold; }
    QString statusFilter() const { return m_filter; }
    void setStatusFilter(const QString &status);
    void setSearch(const QString &text);
    // The figures of the header as "value caption" texts, in order.
    QStringList figureTexts() const;
    // Opens the routing sheet for a record (as its card's button does).
    QCoro::Task<> route(QJsonObject asset);
    // Opens the spreadsheet import; reloads when it registered or assigned something.
    QCoro::Task<> bulkUpload();

signals:
    void openRequested(qint64 assetId); // -1 for a new asset

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> resolvePermissions();
    QCoro::Task<> load();
    QCoro::Task<> openForm(qint64 assetId);
    void refresh();
    void relayoutGrid();
    void placeToolbar();

    WorkforceScaffold *m_scaffold = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_toolbar = nullptr;
    QVBoxLayout *m_toolbarLayout = nullptr;
    AssetSearchField *m_search = nullptr;
    QWidget *m_filterHolder = nullptr;
    QHBoxLayout *m_filterLayout = nullptr;
    AssetFilterBar *m_filters = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_noMatch = nullptr;
    QLabel *m_noMatchText = nullptr;
    QWidget *m_emptyActions = nullptr;
    AssetListModel *m_model = nullptr;
    AssetCardDelegate *m_delegate = nullptr;
    QPushButton *m_add = nullptr;
    HeaderIconButton *m_upload = nullptr;
    HeaderIconButton *m_reload = nullptr;
    QString m_filter = QStringLiteral("ALL");
    bool m_loading = true; // the first load starts once shown
    bool m_canManage = false;
    bool m_routing = false;
    int m_toolbarPlaced = -1; // 1: search and chips on one line, 0: two lines
};

void registerAssetRoutes(class Navigator &navigator);

namespace asset_routes {
inline QString list() { return QStringLiteral("/hrms/assets"); }
inline QString detail() { return QStringLiteral("/hrms/asset-detail"); }
inline const char *const argAssetId = "assetId";
} // namespace asset_routes
