/*
 * Gives LoginController two coroutine hooks that clear the product catalogue around a sign-in.
 */
#include "app/session_hooks.h"

#include "core/async.h"
#include "features/auth/services/login_controller.h"
#include "features/leads/services/product_catalog_service.h"

void installSessionHooks()
{
    LoginController::SignInHooks hooks;
    hooks.sessionStored = []() -> QCoro::Task<> {
        co_await ProductCatalogService::clear();
        // The clearing is awaited but this load is not, so the hook ends without waiting for it.
        detach(ProductCatalogService::ensureLoaded(true));
    };
    hooks.signInRefused = []() -> QCoro::Task<> { co_await ProductCatalogService::clear(); };
    LoginController::setSignInHooks(std::move(hooks));
}
