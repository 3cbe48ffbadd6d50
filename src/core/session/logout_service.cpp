#include "core/session/logout_service.h"

#include "core/session/api_client.h"
#include "core/session/token_storage.h"
#include "core/utils/profile_photo_service.h"

#include <exception>
#include <vector>

namespace {

std::vector<LogoutService::Step> &signOutSteps()
{
    static std::vector<LogoutService::Step> steps;
    return steps;
}

std::vector<LogoutService::Step> &firstSteps()
{
    static std::vector<LogoutService::Step> steps;
    return steps;
}

} // namespace

void LogoutService::addFirstStep(Step step)
{
    firstSteps().push_back(std::move(step));
}

void LogoutService::addSignOutStep(Step step)
{
    signOutSteps().push_back(std::move(step));
}

QCoro::Task<> LogoutService::logout()
{
    std::exception_ptr firstError;
    auto keep = [&firstError] {
        if (!firstError)
            firstError = std::current_exception();
    };

    const std::vector<Step> first = firstSteps();
    for (const Step &step : first) {
        try {
            co_await step();
        } catch (...) {
        }
    }

    // Stores first, so that a fetch still running cannot refill them for the next user.
    try {
        ApiClient::runSessionClearers();
    } catch (...) {
        keep();
    }
    crmShellActive = false;
    try {
        co_await TokenStorage::clear();
    } catch (...) {
        keep();
    }
    AccountPhoto::setUrl(std::nullopt);
    const std::vector<Step> steps = signOutSteps();
    for (const Step &step : steps) {
        try {
            co_await step();
        } catch (...) {
            keep();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}
