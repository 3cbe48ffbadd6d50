#include "features/lead_followups/lead_followups_routes.h"

#include "core/navigator.h"
#include "features/lead_followups/screens/call_recordings_screen.h"
#include "features/lead_followups/screens/email_template_screen.h"
#include "features/lead_followups/screens/followup_screen.h"
#include "features/lead_followups/screens/whatsapp_template_screen.h"

#include <QVariantMap>

void registerLeadFollowUpsRoutes(Navigator &navigator)
{
    using namespace lead_followups_routes;
    navigator.registerRoute(
        followUps,
        [](const QVariantMap &args) -> QWidget * {
            FollowUpScreen::Args a;
            const qint64 leadId = args.value(argLeadId).toLongLong();
            if (leadId > 0)
                a.leadId = leadId;
            a.openMeetings = args.value(argOpenMeetings).toBool();
            a.openFollowUps = args.value(argOpenFollowUps).toBool();
            const QString status = args.value(argInitialRange).toString().toUpper();
            static const QStringList keys{QStringLiteral("ALL"),      QStringLiteral("TODAY"),
                                          QStringLiteral("OVERDUE"),  QStringLiteral("UPCOMING"),
                                          QStringLiteral("FRESH"),    QStringLiteral("HOT")};
            if (keys.contains(status))
                a.initialStatus = status;
            return new FollowUpScreen(a);
        },
        Navigator::RouteKind::Page);
    registerWhatsAppTemplateRoutes(navigator);
    registerEmailTemplateRoutes(navigator);
    registerCallRecordingRoutes(navigator);
}
