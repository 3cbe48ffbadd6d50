#pragma once

// The sign-up list table's columns: deal code with its signing date, client, company, folio,
// shares, the Service Manager when the user sees every deal, and the case status pill (its
// spinner turning while the row's change is in flight).

#include "features/recovery_tracking/models/sign_up_list_rows.h"
#include "features/recovery_tracking/widgets/tracking_cells.h"

#include <QList>
#include <QSet>
#include <QString>

class QTableView;

namespace sign_up_list_columns {

QString dealTitle();
QString statusTitle();

// changing: the sign_up_rows::rowKey of the rows whose change is in flight.
QList<TrackingColumn> columns(const QList<SignUpCaseStatus> &statuses,
                              const QSet<QString> &changing, bool sawAll);

// Draws and measures the table's cell text without OpenType shaping (Latin text, digits and
// the rupee sign need none; the scripts that do are still shaped).
void setUpTable(QTableView *table);

} // namespace sign_up_list_columns
