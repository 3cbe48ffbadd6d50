#pragma once

// "Product Master": the product catalogue's categories, platforms and products, created,
// renamed, switched off or on, recoded and deleted by those with the management right. A
// change reaches every picker of the application at once through the catalogue service.

#include "features/leads/models/product_catalog_rows.h"

#include <QList>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
namespace send {
class SendGuard;
}
class QPushButton;
class QVBoxLayout;

class ProductMasterScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProductMasterScreen(QWidget *parent = nullptr);

    QCoro::Task<> load();
    bool isLoading() const { return m_loading; }
    bool isBusy() const;
    QString errorText() const { return m_error; }
    const QList<CatalogCategoryRow> &categories() const { return m_rows; }
    int skippedRows() const { return m_skipped; }

    QCoro::Task<> addCategory();
    QCoro::Task<> renameCategory(CatalogCategoryRow row);
    QCoro::Task<> toggleCategory(CatalogCategoryRow row);
    QCoro::Task<> deleteCategory(CatalogCategoryRow row);
    QCoro::Task<> addPlatform(CatalogCategoryRow category);
    QCoro::Task<> renamePlatform(CatalogPlatformRow row);
    QCoro::Task<> togglePlatform(CatalogPlatformRow row);
    QCoro::Task<> deletePlatform(CatalogPlatformRow row);
    QCoro::Task<> addProduct(CatalogPlatformRow platform);
    QCoro::Task<> editProduct(CatalogProductRow row);
    QCoro::Task<> toggleProduct(CatalogProductRow row);
    QCoro::Task<> changeCode(CatalogProductRow row);
    QCoro::Task<> showUsage(CatalogProductRow row);
    QCoro::Task<> deleteProduct(CatalogProductRow row);

    // Runs one change at a time through the screen's send guard: a second one while busy is
    // ignored (false); a time-out is told as not confirmed and the catalogue read again.
    QCoro::Task<bool> run(std::function<QCoro::Task<>()> change, QString successText);
    // The same for a create, which carries the guard's idempotency key.
    QCoro::Task<bool> runKeyed(std::function<QCoro::Task<>(QString key)> change,
                               QByteArray fingerprint, QString successText);
    // What categories and platforms share: renaming, switching off (asked first while products
    // are offered) and deleting (refused while products are held, asked first otherwise).
    QCoro::Task<> renameEntry(QString title, QString current, QString note,
                              std::function<QCoro::Task<>(QJsonObject)> update);
    QCoro::Task<> switchEntry(QString label, bool active, int liveProducts, QString hides,
                              std::function<QCoro::Task<>(QJsonObject)> update, QString offText);
    QCoro::Task<> deleteEntry(QString label, int products, QString stillHolds, QString holdsNothing,
                              std::function<QCoro::Task<>()> remove);

signals:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *categoryCard(const CatalogCategoryRow &c, QWidget *parent);
    QCoro::Task<std::optional<ProductUsage>> usageOrNull(qint64 productId);
    void toast(const QString &text, bool error);

    LiveState *m_live = nullptr;
    QList<CatalogCategoryRow> m_rows;
    bool m_haveCatalogue = false; // an answer has been read, so a failed reload keeps the tree
    bool m_loading = true;
    send::SendGuard *m_send = nullptr;
    QString m_error;
    int m_skipped = 0; // categories, platforms or products of the answer that could not be read
    QVBoxLayout *m_column = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    QPushButton *m_addCategory = nullptr;
    quint64 m_request = 0;
};
