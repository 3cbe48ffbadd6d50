/*
 * Registers a page route and a dialog route with the navigator, each as a factory that builds a
 * new widget when it runs. The dialog's factory reads its arguments first and returns no widget
 * without a lead.
 */
#include "features/lead_meetings/lead_meetings_routes.h"

#include "core/navigator.h"
#include "core/widgets/guarded_dialog.h"
#include "features/lead_meetings/screens/meetings_dashboard_screen.h"
#include "features/lead_meetings/widgets/meeting_form_modal.h"

#include <QDialog>
#include <QVBoxLayout>
#include <QVariantMap>

void registerLeadMeetingsRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        lead_meetings_routes::dashboard,
        [](const QVariantMap &) -> QWidget * { return new MeetingsDashboardScreen; },
        Navigator::RouteKind::Page);
    navigator.registerRoute(
        lead_meetings_routes::meetingForm,
        [](const QVariantMap &args) -> QWidget * {
            // A missing or unreadable id converts to 0, so the check below turns it away together
            // with negative ids, before any dialog is allocated.
            const qint64 leadId = args.value(lead_meetings_routes::argLeadId).toLongLong();
            if (leadId <= 0)
                return nullptr;
            // Escape and a click beside the form ask before typed input goes.
            auto *dialog = new GuardedDialog<QDialog>;
            dialog->setObjectName(QStringLiteral("meetingFormDialog"));
            auto *layout = new QVBoxLayout(dialog);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *form = new MeetingFormModal(
                leadId, std::nullopt, args.value(lead_meetings_routes::argLeadName).toString(),
                true);
            // The form is made without a parent; adding it to the dialog's layout makes the dialog
            // its owner.
            layout->addWidget(form);
            dialog->setMinimumWidth(520);
            dialog->guardInputs(form);
            return dialog;
        },
        Navigator::RouteKind::Dialog);
}
