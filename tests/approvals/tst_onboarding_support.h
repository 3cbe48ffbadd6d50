#pragma once

// What the onboarding desk tests share: a window whose navigator has "/home", the onboarding
// desk routes and stand-ins for the master onboarding forms (they record how they were opened
// and hand back the review hooks), a signed-in session with the given rights, and the fake
// backend.

#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "features/approvals/onboarding_desk_routes.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <memory>

namespace onboarding_test {

struct DeskSession
{
    QString role = QStringLiteral("SALES");
    QStringList permissions;
    bool superUser = false;
};

// A stand-in form opened by route name.
struct OpenedForm
{
    QString route;
    QVariantMap args;
    QPointer<QWidget> page;

    OnboardingReviewHooks hooks() const
    {
        return args.value(crm_desk_routes::argReviewHooks).value<OnboardingReviewHooks>();
    }
};

class OnboardingDeskFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;
    std::shared_ptr<QList<OpenedForm>> forms = std::make_shared<QList<OpenedForm>>();
    // Set to false to leave the form routes unregistered.
    bool withForms = true;

    void setUp(const DeskSession &session, QSize size = QSize(1280, 800))
    {
        auto &store = norvane::test::startSignedIn(backend);
        store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        store[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(session.permissions)).toJson());
        // The bell and the category bar ask for notifications.
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        forms->clear();
        auto opened = forms;
        const bool addForms = withForms;
        open(
            size,
            [opened, addForms](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerOnboardingDeskRoutes(n);
                if (!addForms)
                    return;
                for (const QString &route : {crm_desk_routes::clientOnboardingForm,
                                             crm_desk_routes::associateOnboardingForm,
                                             crm_desk_routes::introducerOnboardingForm,
                                             crm_desk_routes::directOnboarding}) {
                    n.registerRoute(route, [opened, route](const QVariantMap &args) {
                        auto *page = new QWidget;
                        page->setObjectName(QStringLiteral("fakeForm"));
                        opened->append({route, args, page});
                        return page;
                    });
                }
            },
            QStringLiteral("/home"));
    }

    void tearDown()
    {
        close();
        backend.reset();
    }
};

} // namespace onboarding_test
