/*
 * Connects the follow-up screens to the navigator and gives the lead contact sheets their WhatsApp
 * and email forms. One registration call sets two factories, which build a send sheet on request
 * and fit it to live inside another sheet, then adds the dashboard route and passes the same
 * navigator to the registration functions of the other screens. Route arguments are checked here,
 * before the dashboard is built.
 */
#include "features/lead_followups/lead_followups_routes.h"

#include "core/navigator.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_followups/widgets/email_send_sheet.h"
#include "features/lead_followups/widgets/whatsapp_send_sheet.h"
#include "features/lead_list/widgets/lead_contact_sheets.h"
#include "features/lead_followups/screens/call_recordings_screen.h"
#include "features/lead_followups/screens/email_template_screen.h"
#include "features/lead_followups/screens/followup_screen.h"
#include "features/lead_followups/screens/mailbox_screen.h"
#include "features/lead_followups/screens/whatsapp_template_screen.h"

#include <QVariantMap>

namespace {

QHash<QString, QString> hashOf(const QMap<QString, QString> &map)
{
    QHash<QString, QString> out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The sheet inside the lead pane's bottom sheet: closing it closes the sheet around it.
QWidget *embedded(QDialog *sheet)
{
    // A QDialog is a window by default; the plain widget flag lets it be laid out inside its
    // parent.
    sheet->setWindowFlags(Qt::Widget);
    QObject::connect(sheet, &QDialog::finished, sheet, [sheet] {
        // Parents are looked up only when the sheet finishes, so a parent given after this
        // function returns is found too. The nearest SheetHost is closed; without one nothing
        // happens.
        for (QObject *p = sheet->parent(); p; p = p->parent())
            if (auto *host = qobject_cast<SheetHost *>(p)) {
                host->done();
                return;
            }
    });
    return sheet;
}

} // namespace

void registerLeadFollowUpsRoutes(Navigator &navigator)
{
    lead_contact_sheets::setWhatsAppSheetFactory(
        [](const QString &name, const QString &phone, const QMap<QString, QString> &merge) {
            return embedded(new WhatsAppSendSheet(name, phone, hashOf(merge)));
        });
    lead_contact_sheets::setEmailSheetFactory([](qint64 leadId, const QString &name,
                                                 const QString &email,
                                                 const QMap<QString, QString> &merge) {
        return embedded(new EmailSendSheet(leadId, name, email, hashOf(merge)));
    });
    using namespace lead_followups_routes;
    navigator.registerRoute(
        followUps,
        [](const QVariantMap &args) -> QWidget * {
            FollowUpScreen::Args a;
            // A missing or unreadable id converts to 0, so the id stays unset and the dashboard
            // opens for every lead.
            const qint64 leadId = args.value(argLeadId).toLongLong();
            if (leadId > 0)
                a.leadId = leadId;
            a.openMeetings = args.value(argOpenMeetings).toBool();
            a.openFollowUps = args.value(argOpenFollowUps).toBool();
            const QString status = args.value(argInitialRange).toString().toUpper();
            static const QStringList keys{QStringLiteral("ALL"),      QStringLiteral("TODAY"),
                                          QStringLiteral("OVERDUE"),  QStringLiteral("UPCOMING"),
                                          QStringLiteral("FRESH"),    QStringLiteral("HOT")};
            // Upper-casing lets "today" match "TODAY"; a word outside the list is ignored and the
            // Args default stays.
            if (keys.contains(status))
                a.initialStatus = status;
            return new FollowUpScreen(a);
        },
        Navigator::RouteKind::Page);
    registerWhatsAppTemplateRoutes(navigator);
    registerEmailTemplateRoutes(navigator);
    registerCallRecordingRoutes(navigator);
    registerMailboxRoutes(navigator);
}
