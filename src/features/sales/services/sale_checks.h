#pragma once

// The checks the sales screens run after a send got no answer in time: the sale (or the list
// of deleted sales) is read afresh and asked whether the change went through.

#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace sale_checks {

// What a sale read afresh must show for the change to have gone through.
struct Expect
{
    enum class Kind {
        Status,          // `status` equals text (upper case compared)
        DeliveryStatus,  // `delivery_status` equals text
        RemainingAtMost, // quantity less delivered_quantity at most number
        FieldChanged,    // the field named text is set and differs from previous
        FieldEquals,     // the field named text equals previous (both trimmed)
        Gone,            // the sale is no longer there (404, or marked deleted)
    };
    Kind kind = Kind::Status;
    QString text;
    qint64 number = 0;
    QString previous;
};

// Whether a sale record shows the change.
bool holds(const QJsonObject &sale, const Expect &expect);

// Reads the sale: Found when it shows the change, NotFound when not, Unknown when it could not
// be read.
QCoro::Task<send::CheckResult> saleShows(qint64 saleId, Expect expect);

// Reads the deleted sales: Found when the sale has left the list (restored or deleted for good).
QCoro::Task<send::CheckResult> leftDeletedSales(qint64 saleId);

} // namespace sale_checks
