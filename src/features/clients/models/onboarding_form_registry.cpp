#include "features/clients/models/onboarding_form_registry.h"

#include <QHash>

namespace {

QHash<QString, std::shared_ptr<OnboardingFormController>> &formControllers()
{
    static QHash<QString, std::shared_ptr<OnboardingFormController>> map;
    return map;
}

} // namespace

namespace onboarding_form_registry {

void put(const QString &tag, std::shared_ptr<OnboardingFormController> controller)
{
    remove(tag);
    formControllers().insert(tag, controller);
    if (controller)
        controller->onInit();
}

std::shared_ptr<OnboardingFormController> find(const QString &tag)
{
    return formControllers().value(tag);
}

void remove(const QString &tag)
{
    const std::shared_ptr<OnboardingFormController> old = formControllers().take(tag);
    if (old)
        old->onClose();
}

void removeIfOwn(const QString &tag, const OnboardingFormController *controller)
{
    if (formControllers().value(tag).get() == controller)
        remove(tag);
}

} // namespace onboarding_form_registry
