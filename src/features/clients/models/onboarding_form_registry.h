#pragma once

// The controllers of the open master onboarding forms, one per tag ("onboarding_57" for the
// client form of lead 57). Registering runs the controller's onInit, removing its onClose.

#include <QObject>
#include <QString>
#include <memory>

class OnboardingFormController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onClose() {}
};

namespace onboarding_form_registry {

// Replaces (and closes) a controller already under tag.
void put(const QString &tag, std::shared_ptr<OnboardingFormController> controller);
std::shared_ptr<OnboardingFormController> find(const QString &tag);
template <typename T> std::shared_ptr<T> find(const QString &tag)
{
    return std::dynamic_pointer_cast<T>(find(tag));
}
// Removes and closes the controller under tag, if any.
void remove(const QString &tag);
// Removes it only when it is controller itself (a later form may have replaced it).
void removeIfOwn(const QString &tag, const OnboardingFormController *controller);

} // namespace onboarding_form_registry
