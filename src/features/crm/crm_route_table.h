#pragma once

// The CRM portal's route table: registers the CRM screens of the domain areas with the
// navigator, and maps each route text of the server's CRM menu to the route name of its
// screen. The texts are matched exactly (case, blanks, slashes and queries included); a text
// the table lacks, or whose screen no area has registered, gives the notice that the
// application needs an update.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class Navigator;
class QWidget;

namespace crm_route_table {

// One screen of the menu and the route texts (one, or two aliases) that open it.
struct Row
{
    QStringList texts;
    QString route;
    QVariantMap args;
};

// The rows in order of comparison.
const QList<Row> &rows();

// Opens the screen of a menu route text over context's page and completes when it has closed;
// an empty text does nothing, an unknown one shows the update notice.
QCoro::Task<> handleRoute(QWidget *context, QString routeText);

} // namespace crm_route_table

void registerCrmRoutes(Navigator &navigator);
