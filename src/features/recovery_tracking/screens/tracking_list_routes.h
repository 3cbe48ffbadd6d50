#pragma once

// Routes of the three tracking lists. They are opened only as pickers by the entry screens:
//     const QVariant id = co_await Navigator::of(this)->push(tracking_list_routes::courierList);
// The result is the chosen record's id (qint64), or a null QVariant when the user went back.

#include <QString>

namespace tracking_list_routes {

inline const QString courierList = QStringLiteral("/crm/recovery/courier-entry-list");
inline const QString statusUpdateList = QStringLiteral("/crm/recovery/status-update-list");
inline const QString attachmentReport = QStringLiteral("/crm/recovery/attachment-report");

} // namespace tracking_list_routes
