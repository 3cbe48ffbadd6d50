#include "features/clients/models/onboarding_geo_lists.h"

#include "core/widgets/app_messages.h"

#include <exception>

namespace onboarding_geo {

QCoro::Task<Answer> states()
{
    Answer answer;
    try {
        QCoro::Task<QStringList> fetching = VendorService::fetchStates();
        answer.items = co_await std::move(fetching);
    } catch (...) {
        answer.failure = app_messages::userErrorText(std::current_exception());
    }
    co_return answer;
}

QCoro::Task<Answer> choices(bool pincodes, QString key)
{
    Answer answer;
    try {
        QCoro::Task<QStringList> fetching = VendorService::fetchAddressChoices(pincodes, key);
        answer.items = co_await std::move(fetching);
    } catch (...) {
        answer.failure = app_messages::userErrorText(std::current_exception());
    }
    co_return answer;
}

QString failureText(const QString &list, const QString &why)
{
    return list + QStringLiteral(" could not be loaded: ") + why;
}

} // namespace onboarding_geo
