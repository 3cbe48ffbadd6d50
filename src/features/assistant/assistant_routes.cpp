/*
 * Connects the assistant and support screens to the Navigator. registerAssistantRoutes() ties each
 * route name to a factory that unpacks its arguments into a screen, and the open functions push
 * two of those routes. Both sides share the route names and argument keys, so a key must change in
 * both places.
 */
#include "features/assistant/assistant_routes.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/assistant/screens/ai_assistant_screen.h"
#include "features/assistant/support/new_ticket_screen.h"
#include "features/assistant/support/support_screen.h"
#include "features/assistant/support/support_widgets.h"
#include "features/assistant/support/ticket_thread_screen.h"

namespace assistant_routes {

// Does nothing when no Navigator is found for the widget. The navigator is a parameter, not a
// capture, because the coroutine frame keeps copies of parameters while captures die with the
// temporary lambda.
void openAssistant(QWidget *context)
{
    if (Navigator *nav = Navigator::of(context))
        detach([](Navigator *n) -> QCoro::Task<> {
            auto pushing = n->push(assistant());
            co_await std::move(pushing);
        }(nav));
}

// The portal is taken by value inside, so the caller's string may go away while the push is
// pending.
void openSupport(QWidget *context, const QString &portal)
{
    if (Navigator *nav = Navigator::of(context))
        detach([](Navigator *n, QString p) -> QCoro::Task<> {
            auto pushing = n->push(support(), {{argPortal(), p}});
            co_await std::move(pushing);
        }(nav, portal));
}

} // namespace assistant_routes

void registerAssistantRoutes(Navigator &navigator)
{
    navigator.registerRoute(assistant_routes::assistant(),
                            [](const QVariantMap &) -> QWidget * { return new AiAssistantScreen; });
    // A missing portal arrives as an empty string.
    navigator.registerRoute(assistant_routes::support(), [](const QVariantMap &args) -> QWidget * {
        return new SupportScreen(args.value(assistant_routes::argPortal()).toString());
    });
    // Without a meta argument the screen gets a default-constructed SupportMeta, and a missing
    // ticket id becomes 0.
    navigator.registerRoute(assistant_routes::ticket(), [](const QVariantMap &args) -> QWidget * {
        const SupportMeta meta = args.value(QStringLiteral("meta")).value<SupportMeta>();
        return new TicketThreadScreen(args.value(assistant_routes::argTicket()).toLongLong(),
                                      meta.canManage, meta);
    });
    navigator.registerRoute(assistant_routes::supportImage(), [](const QVariantMap &args) -> QWidget * {
        return new ImageViewer(args.value(QStringLiteral("attachment")).value<SupportAttachment>());
    });
    navigator.registerRoute(assistant_routes::newTicket(), [](const QVariantMap &args) -> QWidget * {
        std::optional<SupportMeta> meta;
        // Unlike the ticket route, an absent meta stays nullopt here, so the screen can tell it
        // from a real one.
        if (args.value(QStringLiteral("meta")).canConvert<SupportMeta>())
            meta = args.value(QStringLiteral("meta")).value<SupportMeta>();
        return new NewTicketScreen(args.value(assistant_routes::argPortal()).toString(), meta);
    });
}
