/*
 * Pairs notification type strings with the screen to open, the gate in front of it and the
 * arguments to pass. build() assembles the rows from a few shared targets, with to() filling the
 * default screen and byObject() adding the screen for a single record. all() keeps the one built
 * table for the life of the program, and find() looks a type up through a hash of row positions
 * made from that table. Both are filled on first use and do not change afterwards, so callers may
 * keep the pointers and references they get. The gate is only stored here; applying it is left to
 * the caller.
 */
#include "features/shell/models/notification_targets.h"

#include "features/shell/models/notification_routes.h"

#include <QHash>

namespace notification_targets {

namespace {

namespace r = notification_routes;

using Table = QList<QPair<QString, NotificationTarget>>;

// Makes a target with a default screen only. The object fields stay empty and redirectPhone stays
// false, which is how a row says that it has no record screen and no chat to open.
NotificationTarget to(NotificationGate gate, const QString &route, QVariantMap args = {})
{
    NotificationTarget t;
    t.gate = std::move(gate);
    t.route = route;
    t.args = std::move(args);
    return t;
}

// The same target with a screen for the record named by object_id.
NotificationTarget byObject(NotificationTarget t, const QString &route, const QString &arg,
                            QVariantMap args = {})
{
    // Works on a copy, so a shared target such as leads can be extended without changing the rows
    // that use it plain. The gate and the default route with its args are left as they were: one
    // gate covers both screens, and args is not carried over to objectArgs. An argument that the
    // object screen needs has to be passed here again.
    t.objectRoute = route;
    t.objectArg = arg;
    t.objectArgs = std::move(args);
    return t;
}

// Runs once, from all(). Targets used by several types are built first and copied into their rows,
// so a change to one of them, such as tasks, reaches every type that lists it.
Table build()
{
    const auto perm = [](const char *code) {
        return NotificationGate::withPermission(QString::fromLatin1(code));
    };
    // The gate belongs to the type, not to the route: MASTER_APPROVAL opens onboardingApproval for
    // admins only, while CLIENT_APPROVAL and ASSOCIATE_APPROVAL reach the same route through two
    // different permissions.
    const NotificationGate admin = NotificationGate::adminOnly();
    const NotificationGate open = NotificationGate::open();

    const QVariantMap crmPortal{{r::argPortal, QStringLiteral("crm")}};
    // Both flags are sent as an explicit false, so the hub route receives the two keys with a
    // value instead of finding them absent.
    const QVariantMap hubFlagsOff{{r::argDirectOnboarding, false}, {r::argEditCustomer, false}};
    // Tab positions on the forms hub, passed as integers. FORM_REQUEST_SUBMITTED opens tab 2,
    // while FORM_REQUEST_APPROVED and FORM_REQUEST_REJECTED open tab 0. Reordering the tabs of
    // that screen means changing these numbers too.
    const QVariantMap toApproveTab{{r::argInitialTab, 2}};
    const QVariantMap formsTab{{r::argInitialTab, 0}};
    const QVariantMap scorecardDue{{r::argScorecardDue, true}};

    const NotificationTarget buyList = to(perm("view_buy"), r::buyShareList);
    const NotificationTarget salesList = to(perm("view_sales"), r::saleShareList);
    const NotificationTarget paymentQueue = to(perm("payment_approval"), r::paymentApprovalList);
    const NotificationTarget tasks = to(open, r::tasks, crmPortal);
    const NotificationTarget support = to(open, r::support, crmPortal);
    const NotificationTarget leads = to(open, r::leadList);
    // Default and object route are the same screen here; the object id only adds the argLeadId
    // argument. LEAD_ASSIGNED with an id therefore opens the lead list with that lead named, and
    // DAILY_DIGEST, which uses plain leads, opens the list alone.
    const NotificationTarget leadById = byObject(leads, r::leadList, r::argLeadId);
    const NotificationTarget pip = byObject(to(open, r::myPip), r::pipDetail, r::argPlanId);
    const NotificationTarget training =
        byObject(to(open, r::trainingCalendar), r::trainingProgram, r::argProgramId);
    // Built from salesList, so the detail screen keeps the view_sales gate of the list.
    const NotificationTarget saleById = byObject(salesList, r::saleDetail, r::argSaleId);

    // Not const like its neighbours, because to() has no parameter for redirectPhone and the flag
    // is set afterwards. The inbox is the default route as well, so the row still names a screen
    // when the redirect address has no phone.
    NotificationTarget whatsApp = to(open, r::whatsAppInbox);
    whatsApp.redirectPhone = true;

    // Row order is what all() hands out; find() does not depend on it. Keys must match the sent
    // type exactly, including case, and each may appear once: with a repeated key find() would
    // return the later row, while all() would still list both.
    return Table{
        {QStringLiteral("SHARE_PURCHASE_SUBMITTED"), buyList},
        {QStringLiteral("SHARE_PURCHASE_APPROVED"), buyList},
        {QStringLiteral("SHARE_PURCHASE_REJECTED"), buyList},
        {QStringLiteral("SHARE_SALE_SUBMITTED"), salesList},
        {QStringLiteral("SHARE_SALE_APPROVED"), salesList},
        {QStringLiteral("SHARE_SALE_REJECTED"), salesList},
        {QStringLiteral("SHARE_DELIVERED"), salesList},
        {QStringLiteral("PAYMENT_APPROVAL"), paymentQueue},
        {QStringLiteral("SHARE_PAYMENT_APPROVED"), paymentQueue},
        {QStringLiteral("SHARE_PAYMENT_REJECTED"), paymentQueue},
        {QStringLiteral("PHYSICAL_SHARE_SALE_SUBMITTED"),
         byObject(to(perm("approve_physical_share_sale"), r::physicalShareSaleApproval),
                  r::physicalShareSaleDetail, r::argDealId)},
        {QStringLiteral("PHYSICAL_SHARE_SALE_APPROVED"),
         byObject(to(perm("create_physical_share_sale"), r::physicalShareSale),
                  r::physicalShareSaleDetail, r::argDealId)},
        {QStringLiteral("PHYSICAL_SHARE_SALE_REJECTED"),
         byObject(to(open, r::physicalShareSale), r::physicalShareSale, r::argDealId)},
        {QStringLiteral("PHYSICAL_SHARE_DOCS_SUBMITTED"),
         byObject(to(perm("approve_physical_share_sale"), r::physicalShareSaleApproval),
                  r::physicalShareSaleDetail, r::argDealId)},
        {QStringLiteral("PHYSICAL_SHARE_DOCS_APPROVED"),
         byObject(to(open, r::attachDocuments), r::physicalShareSaleDetail, r::argDealId)},
        {QStringLiteral("PHYSICAL_SHARE_DOCS_REJECTED"),
         byObject(to(open, r::attachDocuments), r::attachDocuments, r::argDealId)},
        {QStringLiteral("RECOVERY_FOLLOW_UP_DUE"),
         byObject(to(open, r::signUpList), r::physicalShareStatusUpdate, r::argDealId)},
        {QStringLiteral("RECOVERY_CLIENT_ONBOARDED"), to(open, r::physicalShareSale)},
        {QStringLiteral("INVENTORY_ALLOCATED"), to(perm("view_stock"), r::allocationList)},
        {QStringLiteral("PAYMENT_DUE_REMINDER"), to(perm("view_sales"), r::pendingReceivables)},
        {QStringLiteral("JOURNAL_ENTRY_APPROVAL"),
         to(perm("approve_journal_entry"), r::journalEntries)},
        {QStringLiteral("CLIENT_DUE_ZERO"),
         to(perm("view_transfer_shares"), r::transferSharesToClient)},
        {QStringLiteral("VENDOR_DUE_ZERO"), buyList},
        {QStringLiteral("VENDOR_PAYMENT_OVERDUE"),
         to(perm("view_pending_payable_report"), r::pendingPayableDetail)},
        {QStringLiteral("CLIENT_APPROVAL"),
         to(perm("approve_client_onboarding"), r::onboardingApproval)},
        {QStringLiteral("ASSOCIATE_APPROVAL"),
         to(perm("approve_associate_onboarding"), r::onboardingApproval)},
        {QStringLiteral("MASTER_APPROVAL"), to(admin, r::onboardingApproval)},
        {QStringLiteral("CLIENT_EDIT_APPROVAL"),
         byObject(to(perm("approve_client_onboarding"), r::editApproval), r::editApproval,
                  r::argEditRequestId)},
        {QStringLiteral("ASSOCIATE_EDIT_APPROVAL"),
         byObject(to(perm("approve_associate_onboarding"), r::editApproval), r::editApproval,
                  r::argEditRequestId)},
        {QStringLiteral("PROFILE_EDIT_APPROVED"), to(open, r::onboardingHub, hubFlagsOff)},
        {QStringLiteral("PROFILE_EDIT_REJECTED"), to(open, r::onboardingHub, hubFlagsOff)},
        {QStringLiteral("MASTER_ONBOARDING_APPROVED"), to(open, r::onboardingApproval)},
        {QStringLiteral("MASTER_ONBOARDING_REJECTED"), to(open, r::onboardingApproval)},
        {QStringLiteral("LMS_ONBOARDING_READY"), to(open, r::onboardingHub, hubFlagsOff)},
        {QStringLiteral("LEAVE_REJECTED"), to(open, r::leave)},
        {QStringLiteral("LEAVE_APPROVED"), to(open, r::leave)},
        {QStringLiteral("HRMS_NOTICE_STARTED"), to(open, r::hrmsHome)},
        {QStringLiteral("HRMS_NOTICE_CANCELLED"), to(open, r::hrmsHome)},
        {QStringLiteral("TASK_ASSIGNED"), tasks},
        {QStringLiteral("TASK_DUE_SOON"), tasks},
        {QStringLiteral("TASK_OVERDUE"), tasks},
        {QStringLiteral("TASK_UPDATE"), tasks},
        {QStringLiteral("TASK_COMPLETED"), tasks},
        {QStringLiteral("TASK_REMINDER"), tasks},
        {QStringLiteral("LEAD_ASSIGNED"), leadById},
        {QStringLiteral("LEAD_REASSIGNED"), leadById},
        {QStringLiteral("FOLLOWUP_DUE"), leadById},
        {QStringLiteral("FOLLOWUP_OVERDUE"), leadById},
        {QStringLiteral("DAILY_DIGEST"), leads},
        {QStringLiteral("LEAD_ATTEMPT_DUE"), leadById},
        {QStringLiteral("LEAD_NURTURE"), leads},
        {QStringLiteral("LEAD_NUMBER_CHECK"), leads},
        {QStringLiteral("LEAD_MEETING_SOON"), leadById},
        {QStringLiteral("WHATSAPP_CHAT_WAITING"), whatsApp},
        {QStringLiteral("RECOVERY_BACKEND_ASSIGNED"), leads},
        {QStringLiteral("HRMS_LEAVE_PENDING"), to(open, r::leaveApproval)},
        {QStringLiteral("HRMS_REIMB_PENDING"), to(open, r::reimbursement)},
        {QStringLiteral("HRMS_REIMB_UPDATE"), to(open, r::reimbursement)},
        {QStringLiteral("LEAVE_REVISED"), to(open, r::leave)},
        {QStringLiteral("CELEBRATION_WISH"), to(open, r::hrmsHome)},
        {QStringLiteral("HRMS_KRA_ASSIGNED"), to(open, r::myKra)},
        {QStringLiteral("HRMS_PIP_ISSUED"), pip},
        {QStringLiteral("HRMS_PIP_UPDATE"), pip},
        {QStringLiteral("HRMS_PIP_CLOSED"), pip},
        {QStringLiteral("HRMS_PIP_REMINDER"), pip},
        {QStringLiteral("HRMS_TRAINING_SCHEDULED"), training},
        {QStringLiteral("HRMS_TRAINING_RESCHEDULED"), training},
        {QStringLiteral("HRMS_TRAINING_CANCELLED"), training},
        {QStringLiteral("HRMS_TRAINING_TODAY"), training},
        {QStringLiteral("HRMS_SCORECARD_DUE"), to(open, r::interviewList, scorecardDue)},
        {QStringLiteral("FORM_REQUEST_SUBMITTED"), to(open, r::formsHub, toApproveTab)},
        {QStringLiteral("FORM_REQUEST_APPROVED"), to(open, r::formsHub, formsTab)},
        {QStringLiteral("FORM_REQUEST_REJECTED"), to(open, r::formsHub, formsTab)},
        {QStringLiteral("ASSET_REQUEST_SUBMITTED"), to(open, r::assetRequestQueue)},
        {QStringLiteral("ASSET_REQUEST_APPROVED"), to(open, r::myAssets)},
        {QStringLiteral("ASSET_REQUEST_REJECTED"), to(open, r::myAssets)},
        {QStringLiteral("SUPPORT_TICKET_NEW"), support},
        {QStringLiteral("SUPPORT_TICKET_REPLY"), support},
        {QStringLiteral("SUPPORT_TICKET_RESOLVED"), support},
        {QStringLiteral("CUSTOMER_DEACTIVATED"), to(open, r::customerList)},
        {QStringLiteral("CUSTOMER_ACTIVATED"), to(open, r::customerList)},
        {QStringLiteral("INTRODUCER_APPROVAL"),
         to(perm("approve_associate_onboarding"), r::onboardingApproval)},
        {QStringLiteral("DEAL_NOTE_SIGNED"), saleById},
        {QStringLiteral("SHARE_SALE_REVERSED"), saleById},
        {QStringLiteral("SHARE_PURCHASE_REVERSED"), buyList},
        {QStringLiteral("SHARE_PAYMENT_REVERSED"), paymentQueue},
    };
}

} // namespace

// The reference stays valid until the program's static objects are destroyed.
const QList<QPair<QString, NotificationTarget>> &all()
{
    // A function-local static is built on the first call, and C++ guarantees that this happens
    // once even when several threads call together. It is const, so its rows are not moved by a
    // later append or detach.
    static const Table table = build();
    return table;
}

const NotificationTarget *find(const QString &type)
{
    // Maps a type to its row number, so the targets are held once, in the table. The lambda calls
    // all(), which completes the table before this index; statics are destroyed in reverse order,
    // so the index goes first.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const Table &t = all();
        for (qsizetype i = 0; i < t.size(); ++i)
            h.insert(t.at(i).first, i);
        return h;
    }();
    // An unknown, empty or null type matches no key and ends in a null pointer, which callers must
    // test before use.
    const auto it = index.constFind(type);
    // Points into the shared table, so the caller must not delete it. For example,
    // PAYMENT_APPROVAL is the eighth row: the hash gives 7, and the result is the address of the
    // target in row 7.
    return it == index.constEnd() ? nullptr : &all().at(*it).second;
}

} // namespace notification_targets
