#pragma once

// "Buy Received Share List": one row per share purchase whose shares were received, with the
// sales that took shares from it and every delivery made for them. Rows with several sales,
// dates or ids show the first with "+N more" until expanded; expanding a row expands every
// list of it, in the table and on its card, and makes every table row tall enough for it.

#include "features/deal_reports/frame/filtered_report_screen.h"

#include <QSet>
#include <memory>

class QMenu;

namespace buy_received {

QStringList stringList(const QJsonObject &row, const char *key);
QList<QJsonObject> deliveries(const QJsonObject &row);
// The pending count of the receipt's transaction ids; 0 when unreadable.
int pendingCount(const QJsonObject &row);
// One text per delivery: the key's values of its batches joined with ", " ("-" for none).
QStringList deliveryField(const QJsonObject &row, const char *key, const QString &blank = {});
QStringList deliveryModes(const QJsonObject &row);
// The distinct modes in order of first appearance, joined with "; ".
QString deliverySummary(const QJsonObject &row);
QStringList baNames(const QJsonObject &row);
QString receivedDateSummary(const QJsonObject &row);
QString txnSummary(const QJsonObject &row);
// A day-first date list's first date as year-month-day; "~" for none.
QString sortableFirstDate(const QStringList &dates);
QString sortableDeliveryDate(const QJsonObject &row);
// Orange for "Pending", "pending" or "Partial"; invalid otherwise.
QColor deliveryColor(const QString &text);
// 18 × M + 26 for the largest list M (at least 2) of the expanded rows; 0 otherwise.
int expandedRowHeight(const QList<QJsonObject> &rows, const QSet<qint64> &expanded);

} // namespace buy_received

class BuyReceivedShareListScreen : public FilteredReportScreen
{
    Q_OBJECT
public:
    explicit BuyReceivedShareListScreen(QWidget *parent = nullptr);

    static ReportFrameConfig config(std::shared_ptr<QSet<qint64>> expanded);
    const QSet<qint64> &expanded() const { return *m_expanded; }
    void toggle(qint64 rowId);

    static QMenu *actionMenu(FilteredReportScreen *screen, const QJsonObject &row);
    // The deliveries of one mode as a dialog over context.
    static QCoro::Task<> viewDeliveries(QWidget *context, QJsonObject row, QString mode);
    static QCoro::Task<> viewVendorDocuments(QWidget *context, QJsonObject row);
    // The batches of the row's deliveries of that mode, one row each, in the server's order.
    static QList<QJsonObject> deliveryRows(const QJsonObject &row, const QString &mode);

private:
    BuyReceivedShareListScreen(std::shared_ptr<QSet<qint64>> expanded, QWidget *parent);
    std::shared_ptr<QSet<qint64>> m_expanded;
};
