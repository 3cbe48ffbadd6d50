#include "features/tasks/tasks_routes.h"

#include "core/navigator.h"
#include "features/tasks/forms/form_builder_screen.h"
#include "features/tasks/forms/form_fill_screen.h"
#include "features/tasks/forms/forms_hub_screen.h"
#include "features/tasks/forms/submission_detail_screen.h"

void registerFormRoutes(Navigator &navigator)
{
    using namespace tasks_routes;
    navigator.registerRoute(formsHub, [](const QVariantMap &args) -> QWidget * {
        return new FormsHubScreen(args.value(argInitialTab).toInt());
    });
    navigator.registerRoute(formFill, [](const QVariantMap &args) -> QWidget * {
        if (!args.value(argTemplate).canConvert<FormTemplate>())
            return nullptr;
        return new FormFillScreen(args.value(argTemplate).value<FormTemplate>(), args.value(argMeta).value<FormsMeta>());
    });
    navigator.registerRoute(formBuilder, [](const QVariantMap &args) -> QWidget * {
        std::optional<FormTemplate> edited;
        if (args.contains(argTemplate))
            edited = args.value(argTemplate).value<FormTemplate>();
        return new FormBuilderScreen(edited, args.value(argMeta).value<FormsMeta>());
    });
    navigator.registerRoute(submissionDetail, [](const QVariantMap &args) -> QWidget * {
        if (!args.value(argSubmission).canConvert<FormSubmission>())
            return nullptr;
        return new SubmissionDetailScreen(args.value(argSubmission).value<FormSubmission>(),
                                          args.value(argCanDecide).toBool());
    });
}
