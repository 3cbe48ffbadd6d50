/*
 * Ties route names to functions that build the approval screens from the navigator's arguments.
 * The three register functions are independent entry points: one for the feature's own routes, one
 * for extra names of the pending and approved queues, and one for the team leader's screens.
 * Registering creates no screen; each factory makes a new one when it is called.
 */
#include "features/approval_queues/approval_queues_routes.h"

#include "core/navigator.h"
#include "features/approval_queues/screens/client_queue_screen.h"
#include "features/approval_queues/screens/client_review_screen.h"
#include "features/approval_queues/screens/ba_document_status_screen.h"
#include "features/approval_queues/screens/customer_screens.h"
#include "features/approval_queues/screens/customer_search_screen.h"
#include "features/approval_queues/screens/tl_associates_screens.h"

#include <QVariantMap>

// The screens test no right: the server decides who sees the queues and who may decide.
namespace {
// The returned factory holds its own copy of q, because it is called long after this function has
// returned.
auto queueRoute(queue_rules::Queue q)
{
    return [q](const QVariantMap &) -> QWidget * { return new ClientQueueScreen(q); };
}
void registerReviewRoute(Navigator &navigator)
{
    namespace r = approval_queues_routes;
    // Arguments are read by key with no check: an absent client id becomes 0 and an absent product
    // or status an empty string, and the screen receives them like that.
    navigator.registerRoute(r::review, [](const QVariantMap &args) -> QWidget * {
        return new ClientReviewScreen(args.value(r::argClientId).toLongLong(), args.value(r::argProduct).toString(),
                                      args.value(r::argStatus).toString());
    });
}
} // namespace

void registerApprovalQueuesAliases(Navigator &navigator, const QString &pendingAlias,
                                   const QString &approvedAlias)
{
    navigator.registerRoute(pendingAlias, queueRoute(queue_rules::Queue::Pending));
    navigator.registerRoute(approvedAlias, queueRoute(queue_rules::Queue::Approved));
    // The review route may already be there when registerApprovalQueuesRoutes ran first on this
    // navigator; the test avoids registering it again. When only the aliases are registered, this
    // adds the review for their queues.
    if (!navigator.hasRoute(approval_queues_routes::review))
        registerReviewRoute(navigator);
}

void registerApprovalQueuesRoutes(Navigator &navigator)
{
    using queue_rules::Queue;
    // A short name for the function above; each call below gives a separate factory bound to its
    // queue.
    const auto queue = queueRoute;
    namespace r = approval_queues_routes;
    navigator.registerRoute(r::pending, queue(Queue::Pending));
    navigator.registerRoute(r::approved, queue(Queue::Approved));
    navigator.registerRoute(r::rejected, queue(Queue::Rejected));
    registerReviewRoute(navigator);
    navigator.registerRoute(r::customerSearch,
                            [](const QVariantMap &) -> QWidget * { return new CustomerSearchScreen; });
    navigator.registerRoute(r::baDocumentStatus,
                            [](const QVariantMap &) -> QWidget * { return new BaDocumentStatusScreen; });
    navigator.registerRoute(r::customerList, [](const QVariantMap &) -> QWidget * { return new CustomerListScreen; });
    // Both values are needed to open a record: the id converts to 0 when it is absent or not a
    // number, and the type to an empty string.
    navigator.registerRoute(r::customerDetail, [](const QVariantMap &args) -> QWidget * {
        return new CustomerFullDetailScreen(args.value(r::argId).toLongLong(), args.value(r::argType).toString());
    });
}

// The caller chooses both paths, so they have no constants in approval_queues_routes. One screen
// class serves both, told apart by its mode.
void registerTeamLeaderAssociateRoutes(Navigator &navigator, const QString &search, const QString &onboarded)
{
    navigator.registerRoute(search, [](const QVariantMap &) -> QWidget * {
        return new TlAssociatesScreen(TlAssociatesScreen::Mode::Search);
    });
    navigator.registerRoute(onboarded, [](const QVariantMap &) -> QWidget * {
        return new TlAssociatesScreen(TlAssociatesScreen::Mode::Onboarded);
    });
}
