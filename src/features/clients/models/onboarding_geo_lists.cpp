#include "features/clients/models/onboarding_geo_lists.h"

#include <exception>

namespace onboarding_geo {

QCoro::Task<QStringList> statesOrNone()
{
    try {
        co_return co_await VendorService::fetchStates();
    } catch (const std::exception &) {
        co_return QStringList{};
    }
}

} // namespace onboarding_geo
