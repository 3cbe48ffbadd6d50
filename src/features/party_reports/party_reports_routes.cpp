/*
 * Ties each report route to a ReportScreen of a fixed kind and to the right it needs. Every
 * registration goes through addReport, whose builder turns the route's arguments into a party id
 * and name when it is called.
 */
#include "features/party_reports/party_reports_routes.h"

#include "core/navigator.h"
#include "core/session/access_right.h"
#include "features/party_reports/screens/report_screen.h"
#include "features/shell/models/notification_routes.h"

#include <optional>

using party_reports::ReportKind;
using party_reports::ReportScreen;

namespace {

// kind is captured by value because the builder outlives this call.
void addReport(Navigator &navigator, const QString &name, ReportKind kind, const QString &right)
{
    navigator.registerRoute(
        name,
        [kind](const QVariantMap &args) -> QWidget * {
            // Empty stands for every party, so it is kept for a route opened without the argument;
            // an argument such as "abc" becomes 0 instead, which keeps the two cases apart.
            std::optional<qint64> id;
            const QVariant given = args.value(party_reports_routes::argPartyId());
            if (given.isValid()) {
                bool ok = false;
                const qint64 value = given.toLongLong(&ok);
                // A party id that cannot name a record opens nothing of that party.
                id = ok ? value : 0;
            }
            return new ReportScreen(kind, id,
                                    args.value(party_reports_routes::argPartyName()).toString());
        },
        Navigator::RouteKind::Page, AccessRight::withPermission(right));
}

} // namespace

// The payable detail kind is registered under two names, its own route and the notification's,
// with the same right.
void registerPartyReportsRoutes(Navigator &navigator)
{
    namespace r = party_reports_routes;
    addReport(navigator, r::pendingReceivable(), ReportKind::ReceivableSummary,
              r::receivableRight());
    addReport(navigator, r::pendingReceivableDetail(), ReportKind::ReceivableDetail,
              r::receivableRight());
    addReport(navigator, r::pendingPayable(), ReportKind::PayableSummary, r::payableRight());
    addReport(navigator, r::pendingPayableDetail(), ReportKind::PayableDetail, r::payableRight());
    // The vendor payment overdue notification: every vendor's purchases.
    addReport(navigator, notification_routes::pendingPayableDetail, ReportKind::PayableDetail,
              r::payableRight());
    // Associate commissions are payables of the firm.
    addReport(navigator, r::associatePayable(), ReportKind::AssociateSummary, r::payableRight());
    addReport(navigator, r::associatePayableDetail(), ReportKind::AssociateDetail,
              r::payableRight());
}
