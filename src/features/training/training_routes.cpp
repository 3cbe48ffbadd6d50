/*
 * Ties training route names to factories that build the screens, turning the navigator's untyped
 * argument map into constructor arguments where a screen takes them. The factories keep no state
 * and read the map through the key constants in training_routes. Missing arguments fall back to
 * empty lists, false or std::nullopt; only the single programme route refuses, with a message and
 * a null widget.
 */
#include "features/training/training_routes.h"

#include "core/navigator.h"
#include "core/widgets/app_messages.h"
#include "features/training/screens/learning_material_screen.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_program_editor_screen.h"
#include "features/training/screens/training_program_screen.h"
#include "features/training/screens/training_upload_screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

void registerTrainingRoutes(Navigator &navigator)
{
    using namespace training_routes;
    navigator.registerRoute(calendar(), [](const QVariantMap &) -> QWidget * { return new TrainingCalendarScreen; });
    navigator.registerRoute(learningMaterial(),
                            [](const QVariantMap &) -> QWidget * { return new LearningMaterialScreen; });
    navigator.registerRoute(program(), [](const QVariantMap &args) -> QWidget * {
        bool ok = false;
        const qint64 id = args.value(QLatin1String(argProgramId)).toLongLong(&ok);
        // toLongLong clears ok for a missing or non-numeric value, so "abc", 0 and -4 all end here
        // and no screen is built.
        if (!ok || id <= 0) {
            app_messages::showErrorMessage(
                QStringLiteral("No training program to open: the link names none. Open it from the Training Calendar."));
            return nullptr;
        }
        const QVariant focus = args.value(QLatin1String(argFocus));
        return new TrainingProgramScreen(id, focus.isValid() ? std::optional<QString>(focus.toString()) : std::nullopt);
    });
    navigator.registerRoute(editor(), [](const QVariantMap &args) -> QWidget * {
        const QVariant p = args.value(QLatin1String(argProgram));
        // Stays empty without a program argument, which stands for a new programme.
        std::optional<QJsonObject> held;
        if (p.isValid())
            held = QJsonObject::fromVariantMap(p.toMap());
        // A missing or malformed day, such as 30 February, parses to an invalid QDate and is
        // passed on as no day.
        const QDate day = QDate::fromString(args.value(QLatin1String(argDay)).toString(), Qt::ISODate);
        return new TrainingProgramEditorScreen(held, args.value(QLatin1String(argCategories)).toStringList(),
                                               day.isValid() ? std::optional<QDate>(day) : std::nullopt);
    });
    navigator.registerRoute(upload(), [](const QVariantMap &args) -> QWidget * {
        // Only the exact text "material" selects a material upload; a missing or different value
        // means a report.
        const TrainingUploadKind kind = args.value(QLatin1String(argKind)).toString() == u"material"
                                            ? TrainingUploadKind::Material
                                            : TrainingUploadKind::Report;
        const QVariant id = args.value(QLatin1String(argProgramId));
        return new TrainingUploadScreen(
            kind, QJsonArray::fromVariantList(args.value(QLatin1String(argPrograms)).toList()),
            id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt,
            args.value(QLatin1String(argCategories)).toStringList(),
            args.value(QLatin1String(argLoadPrograms)).toBool());
    });
}
