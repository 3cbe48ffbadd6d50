#pragma once

// What the tests of the buy report, the approval queue, the recycle bin and the reversal
// sheet share: a window with a navigator over the fake backend, the signed-in user's role and
// permissions, purchase objects, and the clicks a user makes in the tables.

#include "tst_purchase_fixture.h"

#include "support/await.h"
#include "support/widget_helpers.h"

#include "core/preferences.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deals/purchase_list_routes.h"
#include "features/deals/purchase_routes.h"
#include "features/deals/widgets/purchase_list_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace purchase_list_test {

inline const QString kPurchases = QStringLiteral("/api/crm/share-purchases/");
inline const QString kDeleted = QStringLiteral("/api/crm/share-purchases/deleted/");

inline QString purchasePath(qint64 id, const QString &action)
{
    return kPurchases + QString::number(id) + QLatin1Char('/') + action;
}

// An approved purchase; overrides replace or add keys.
inline QJsonObject purchase(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject p{{"id", id},
                  {"deal_code", QStringLiteral("BUY-%1").arg(id, 4, 10, QLatin1Char('0'))},
                  {"status", "APPROVED"},
                  {"deal_date", "2024-03-05"},
                  {"product_name", "Orbit Pharma"},
                  {"product_short_name", "orbit"},
                  {"product_long_name", "Orbit Pharma Limited"},
                  {"supplier_name", "Venkat Traders"},
                  {"created_by_name", "Asha Rao"},
                  {"quantity", 100},
                  {"received_quantity", 0},
                  {"landing_rate", 50},
                  {"total_buy_payment", 5000},
                  {"vendor_payment_status", "PAID"},
                  {"delivery_status", "IN_PROCESS"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        p.insert(it.key(), *it);
    return p;
}

struct Session
{
    QString role;
    QStringList permissions;
    bool superUser = false;
    bool viewsBuyReport = true; // holds the buy report's right on top of permissions
};

class Fixture : public PurchaseWindowFixture
{
public:
    void setUp(const Session &session = {})
    {
        auto &store = startSession();
        if (!session.role.isEmpty())
            store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        QStringList permissions = session.permissions;
        if (session.viewsBuyReport)
            permissions << purchase_list_routes::viewRight();
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        // The bell and the category bar of the app bars ask for notifications.
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        openWindow(QSize(1400, 900), [](Navigator &n) {
            registerPurchaseListRoutes(n);
            registerPurchaseFormRoutes(n);
        });
    }

    // Opens route and waits until its screen (type T) has finished loading.
    template <typename T> T *open(const QString &route)
    {
        detach(nav->push(route));
        return waitForPage<T>();
    }

    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return backend->requests(method, path);
    }
};

using norvane::test::waitForDialog;

// Clicks the button named button in dialog and waits until the dialog is gone: the code that
// asked has then gone on with the answer.
inline bool answerDialog(QDialog *dialog, const QString &button)
{
    QPointer<QDialog> guard(dialog);
    norvane::test::click(dialog, button);
    return QTest::qWaitFor([&] { return guard.isNull(); });
}

// Clicks the button of kind hit in the table cell at (row, column) of the view's model.
inline bool clickCellButton(QTableView *view, int row, int column, PurchaseListDelegate::Hit hit)
{
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    const QRect button = PurchaseListDelegate::hitRect(cell, index, hit);
    if (button.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    return true;
}

// The row of the view's model that shows deal code code in column, -1 when none.
inline int rowOf(QAbstractItemModel *model, int column, const QString &text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == text)
            return row;
    }
    return -1;
}

// Whether the cell at (row, column) of a selected row stays readable: it shows the table's
// light selection tint (not the palette's full highlight) and, when darkText, its text stays
// dark on it. why says what was seen otherwise.
inline bool selectedCellReadable(QTableView *view, int row, int column, bool darkText, QString *why)
{
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QImage shot = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(index);
    const QColor tint = TableDensity::dataTableTheme().selectedRowFill;
    const QColor background = shot.pixelColor(cell.left() + 1, cell.center().y());
    int darkest = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
    }
    *why = QStringLiteral("column %1: background %2 (want %3), darkest lightness %4")
               .arg(column)
               .arg(background.name(), tint.name())
               .arg(darkest);
    return background == tint && (!darkText || darkest < 120);
}

} // namespace purchase_list_test
