/*
 * Holds the fixed table of notification events and turns the numbers of chosen roles and users
 * into the lines shown for them. Each row is built by one of two helpers, and that choice sets the
 * flag which later decides the wording of the status line. The table never changes at run time and
 * the text functions keep no state, so callers supply the current counts with each call.
 */
#include "features/shell/widgets/notification_settings_events.h"

#include <QStringList>

namespace notification_settings {

namespace {
// Builds an event that already has recipients of its own, so specific users are an addition. The
// values fill NotificationEvent in the order its fields are declared; reordering the struct's
// three strings would still compile but mix up type, label and description.
NotificationEvent involved(const char *type, const char *label, const char *description)
{
    // The type is a plain ASCII key, so Latin-1 is enough. The label and description are read as
    // UTF-8, which leaves room for other characters in the display texts.
    return {QString::fromLatin1(type), QString::fromUtf8(label), QString::fromUtf8(description),
            true};
}
// Builds an event without recipients of its own: with no role and no user chosen, statusText()
// reports it as not configured. It differs from involved() only in the flag.
NotificationEvent roles(const char *type, const char *label, const char *description)
{
    return {QString::fromLatin1(type), QString::fromUtf8(label), QString::fromUtf8(description),
            false};
}
} // namespace

// Returns the same list on every call. Callers may keep the reference, and may hold on to a row's
// address, since the list is const and lives until the program's static objects are destroyed.
const QList<NotificationEvent> &events()
{
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it. Row order matters, because it is also the display and save order. Types
    // and labels are independent: PHYSICAL_SHARE_SALE_SUBMITTED is shown as "Recovery of Shares
    // Sale Submitted", so rewording a label must leave its type as it is. Requests awaiting
    // approval use roles(), while the approved and rejected results use involved().
    static const QList<NotificationEvent> table{
        involved("LEAD_ASSIGNED", "New Lead Assigned",
                 "A new lead was added -- its owner and TL are always told; add a role to also "
                 "notify it."),
        involved("LEAD_REASSIGNED", "Lead Reassigned",
                 "A lead was moved to a different owner/TL. The new owner and TL are always told."),
        involved("FOLLOWUP_DUE", "Follow-up Due Today",
                 "A lead's follow-up is due today. The owner and TL are always told."),
        involved("FOLLOWUP_OVERDUE", "Follow-up Overdue",
                 "A lead's follow-up is past due. The owner and TL are always told."),
        involved("DAILY_DIGEST", "Daily Digest",
                 "A morning summary of each owner's/TL's day (due, overdue, new, hot leads)."),
        involved("LEAD_ATTEMPT_DUE", "Lead Attempt Due",
                 "The next call on a New or Attempted lead is due. Its assignee is always told."),
        involved("LEAD_NURTURE", "Lead Moved To Nurture",
                 "A lead ran out of attempts and its reminders stopped. The assignee and TL are "
                 "always told."),
        involved("LEAD_NUMBER_CHECK", "Lead Number Check",
                 "A lead's number could not be called and waits for its TL to check it; the "
                 "assignee hears the answer. Both are always told."),
        involved("LEAD_MEETING_SOON", "Lead Meeting Soon",
                 "A lead meeting starts in 30 minutes. Its attendee (the lead's assignee) is "
                 "always told, to prepare."),
        involved("HRMS_LEAVE_PENDING", "Leave Approval Pending",
                 "A leave request has waited too long. The reporting manager is nudged."),
        involved("HRMS_REIMB_PENDING", "Reimbursement Approval Pending",
                 "A reimbursement claim is waiting on its approver: the manager on submission, "
                 "the admins once the manager approves, Finance once it is approved. Nudged "
                 "again if it waits too long."),
        roles("LMS_ONBOARDING_READY", "LMS Onboarding Ready",
              "A lead has completed LMS onboarding and is ready for master onboarding."),
        roles("CLIENT_APPROVAL", "Client Approval",
              "A client (or associate-client) onboarding was submitted for approval."),
        roles("ASSOCIATE_APPROVAL", "Associate Approval",
              "An associate onboarding was submitted for approval."),
        involved("MASTER_ONBOARDING_APPROVED", "Master Onboarding Approved",
                 "Client or associate onboarding was approved."),
        involved("MASTER_ONBOARDING_REJECTED", "Master Onboarding Rejected",
                 "Client or associate onboarding was rejected."),
        roles("PAYMENT_APPROVAL", "Payment Approval", "A payment is waiting for approval."),
        involved("SHARE_PAYMENT_APPROVED", "Payment Approved", "A payment has been approved."),
        involved("SHARE_PAYMENT_REJECTED", "Payment Rejected", "A payment has been rejected."),
        roles("CLIENT_DUE_ZERO", "Client Due Zero",
              "Client due became zero and shares are ready for delivery."),
        roles("VENDOR_DUE_ZERO", "Vendor Due Zero",
              "Vendor due became zero and shares are ready to receive."),
        roles("VENDOR_PAYMENT_OVERDUE", "Vendor Unpaid",
              "A buy deal's vendor is still unpaid 7 days after the deal."),
        roles("DEAL_NOTE_SIGNED", "Deal Note Signed", "A client has digitally signed a deal note."),
        roles("SHARE_PURCHASE_SUBMITTED", "Share Purchase Submitted",
              "A new share purchase was submitted for approval."),
        involved("SHARE_PURCHASE_APPROVED", "Share Purchase Approved",
                 "A share purchase has been approved."),
        involved("SHARE_PURCHASE_REJECTED", "Share Purchase Rejected",
                 "A share purchase has been rejected."),
        roles("SHARE_SALE_SUBMITTED", "Share Sale Submitted", "A new share sale was submitted."),
        involved("SHARE_SALE_APPROVED", "Share Sale Approved", "A share sale has been approved."),
        involved("SHARE_SALE_REJECTED", "Share Sale Rejected", "A share sale has been rejected."),
        roles("SHARE_DELIVERED", "Share Delivered", "Shares have been delivered to a client."),
        involved("INVENTORY_ALLOCATED", "Inventory Allocated",
                 "Stock has been allocated or transferred."),
        involved("PAYMENT_DUE_REMINDER", "Payment Due Reminder", "A payment is overdue."),
        roles("PHYSICAL_SHARE_SALE_SUBMITTED", "Recovery of Shares Sale Submitted",
              "A Recovery of Shares Sale is waiting for approval."),
        involved("PHYSICAL_SHARE_SALE_APPROVED", "Recovery of Shares Sale Approved",
                 "A Recovery of Shares Sale has been approved."),
        involved("PHYSICAL_SHARE_SALE_REJECTED", "Recovery of Shares Sale Rejected",
                 "A Recovery of Shares Sale has been rejected."),
        roles("PHYSICAL_SHARE_DOCS_SUBMITTED", "Recovery Documents Submitted",
              "A deal's documents are waiting for approval."),
        involved("PHYSICAL_SHARE_DOCS_APPROVED", "Recovery Documents Approved",
                 "A deal's documents have been approved."),
        involved("PHYSICAL_SHARE_DOCS_REJECTED", "Recovery Documents Rejected",
                 "A deal's documents have been rejected."),
    };
    return table;
}

// Looks at the counts alone and not at the kind of event, so an event of the people-involved kind
// with no added user counts as not configured here, although its status line still names
// recipients.
bool isConfigured(int roleCount, int userCount)
{
    return roleCount > 0 || userCount > 0;
}

// The flag is tested first because the two kinds read zero differently: for people-involved events
// it means nobody extra, for the others it means nobody at all.
QString statusText(const NotificationEvent &event, int roleCount, int userCount)
{
    if (event.peopleInvolved) {
        // The role count plays no part in this branch. With 0 users the line stops after the
        // people involved; with 2 it ends in "+2 user(s)".
        if (userCount == 0)
            return QStringLiteral("Goes to the people involved");
        return QStringLiteral("Goes to the people involved  ·  +") + QString::number(userCount) +
               QStringLiteral(" user(s)");
    }
    // Past this check at least one count is above zero, so the list of parts below cannot end up
    // empty.
    if (!isConfigured(roleCount, userCount))
        return QStringLiteral("Not configured");
    QStringList parts;
    if (roleCount > 0)
        parts << QString::number(roleCount) + QStringLiteral(" role(s)");
    if (userCount > 0)
        parts << QString::number(userCount) + QStringLiteral(" user(s)");
    // The separator appears only between two parts: 1 role and 2 users give "1 role(s) · 2
    // user(s)", while 0 roles and 3 users give just "3 user(s)".
    return parts.join(QStringLiteral(" · "));
}

// Both numbers come from the caller and are printed as given; 5 and 38 give "5 of 38 events
// configured".
QString summaryText(int configured, int total)
{
    return QString::number(configured) + QStringLiteral(" of ") + QString::number(total) +
           QStringLiteral(" events configured");
}

} // namespace notification_settings
