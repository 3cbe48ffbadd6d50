#include "features/shell/models/notification_style.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "core/widgets/snack_bar.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>

namespace notification_style {

namespace {

struct Look
{
    const char *type;
    const char *label;
    const char *icon;
    QRgb tone;
};

// clang-format off
const Look kLooks[] = {
    {"MASTER_APPROVAL", "Master Approval", "person_add_alt_1", tone::sky},
    {"CLIENT_APPROVAL", "Client Approval", "how_to_reg", tone::sky},
    {"ASSOCIATE_APPROVAL", "Associate Approval", "groups", tone::indigo},
    {"INTRODUCER_APPROVAL", "Introducer Approval", "groups", tone::indigo},
    {"PAYMENT_APPROVAL", "Payment Approval", "payments", tone::emerald},
    {"CLIENT_DUE_ZERO", "Client Due Zero", "account_balance_wallet", tone::amber},
    {"JOURNAL_ENTRY_APPROVAL", "Journal Entry Approval", "balance", tone::amber},
    {"VENDOR_DUE_ZERO", "Vendor Due Zero", "inventory_2_outlined", tone::amber},
    {"VENDOR_PAYMENT_OVERDUE", "Vendor Unpaid", "hourglass_bottom", tone::amber},
    {"SHARE_DELIVERED", "Share Delivered", "inventory_2", tone::violet},
    {"INVENTORY_ALLOCATED", "Inventory Allocated", "move_to_inbox", tone::violet},
    {"PAYMENT_DUE_REMINDER", "Payment Due Reminder", "alarm", tone::amber},
    {"SHARE_PURCHASE_SUBMITTED", "Purchase Submitted", "shopping_cart_checkout", tone::teal},
    {"SHARE_PURCHASE_APPROVED", "Purchase Approved", "check_circle", tone::emerald},
    {"SHARE_PURCHASE_REJECTED", "Purchase Rejected", "cancel", tone::rose},
    {"SHARE_PURCHASE_REVERSED", "Purchase Reversed", "undo_rounded", tone::amber},
    {"SHARE_SALE_SUBMITTED", "Sale Submitted", "point_of_sale", tone::teal},
    {"SHARE_SALE_APPROVED", "Sale Approved", "verified", tone::emerald},
    {"SHARE_SALE_REJECTED", "Sale Rejected", "block", tone::rose},
    {"SHARE_SALE_REVERSED", "Sale Reversed", "undo_rounded", tone::amber},
    {"SHARE_PAYMENT_APPROVED", "Payment Approved", "price_check", tone::emerald},
    {"SHARE_PAYMENT_REJECTED", "Payment Rejected", "money_off", tone::rose},
    {"SHARE_PAYMENT_REVERSED", "Payment Reversed", "undo_rounded", tone::amber},
    {"MASTER_ONBOARDING_APPROVED", "Onboarding Approved", "how_to_reg", tone::emerald},
    {"CLIENT_EDIT_APPROVAL", "Client Edit Approval", "edit_note", tone::sky},
    {"ASSOCIATE_EDIT_APPROVAL", "BA Edit Approval", "edit_note", tone::sky},
    {"PROFILE_EDIT_APPROVED", "Edit Approved", "task_alt", tone::emerald},
    {"PROFILE_EDIT_REJECTED", "Edit Rejected", "block", tone::rose},
    {"MASTER_ONBOARDING_REJECTED", "Onboarding Rejected", "person_off", tone::rose},
    {"LMS_ONBOARDING_READY", "Onboarding Ready", "assignment_turned_in", tone::teal},
    {"DEAL_NOTE_SIGNED", "Deal Note Signed", "draw_rounded", tone::emerald},
    {"PHYSICAL_SHARE_SALE_SUBMITTED", "Recovery Sale Submitted", "fact_check_rounded", tone::teal},
    {"PHYSICAL_SHARE_SALE_APPROVED", "Recovery Sale Approved", "verified", tone::emerald},
    {"PHYSICAL_SHARE_SALE_REJECTED", "Recovery Sale Rejected", "block", tone::rose},
    {"PHYSICAL_SHARE_DOCS_SUBMITTED", "Recovery Documents Submitted", "folder_copy_rounded", tone::teal},
    {"PHYSICAL_SHARE_DOCS_APPROVED", "Recovery Documents Approved", "verified", tone::emerald},
    {"PHYSICAL_SHARE_DOCS_REJECTED", "Recovery Documents Rejected", "block", tone::rose},
    {"RECOVERY_FOLLOW_UP_DUE", "Recovery Follow-up Due", "event_repeat_rounded", tone::amber},
    {"RECOVERY_CLIENT_ONBOARDED", "Recovery Client Onboarded", "how_to_reg_rounded", tone::teal},
    {"CUSTOMER_DEACTIVATED", "Party On Hold", "pause_circle_outline_rounded", tone::rose},
    {"CUSTOMER_ACTIVATED", "Party Reinstated", "play_circle_outline_rounded", tone::emerald},
    {"LEAD_ASSIGNED", "New Lead Assigned", "person_add_alt_1_rounded", tone::indigo},
    {"LEAD_REASSIGNED", "Lead Reassigned", "swap_horiz_rounded", tone::indigo},
    {"FOLLOWUP_DUE", "Follow-up Due Today", "event_note_rounded", tone::amber},
    {"FOLLOWUP_OVERDUE", "Follow-up Overdue", "alarm_rounded", tone::rose},
    {"DAILY_DIGEST", "Your Day At A Glance", "wb_sunny_rounded", tone::sky},
    {"LEAD_ATTEMPT_DUE", "Lead Attempt Due", "phone_callback_rounded", tone::amber},
    {"LEAD_NURTURE", "Lead Moved To Nurture", "spa_rounded", tone::sky},
    {"LEAD_NUMBER_CHECK", "Lead Number Check", "phonelink_erase_rounded", tone::amber},
    {"LEAD_MEETING_SOON", "Meeting In 30 Minutes", "event_available_rounded", tone::indigo},
    {"RECOVERY_BACKEND_ASSIGNED", "Recovery Case Assigned", "support_agent_rounded", tone::indigo},
    {"HRMS_LEAVE_PENDING", "Leave Approval Pending", "pending_actions_rounded", tone::amber},
    {"HRMS_REIMB_PENDING", "Reimbursement Pending", "receipt_long_rounded", tone::amber},
    {"HRMS_REIMB_UPDATE", "Reimbursement Update", "receipt_long_rounded", tone::amber},
    {"LEAVE_REJECTED", "Leave Rejected", "event_busy", tone::rose},
    {"LEAVE_APPROVED", "Leave Approved", "event_available_rounded", tone::emerald},
    {"LEAVE_REVISED", "Leave Revised", "edit_calendar_rounded", tone::sky},
    {"HRMS_NOTICE_STARTED", "Notice Period Started", "timelapse_rounded", tone::amber},
    {"HRMS_NOTICE_CANCELLED", "Notice Period Cancelled", "restart_alt_rounded", tone::emerald},
    {"CELEBRATION_WISH", "Celebration Wish", "celebration_rounded", tone::violet},
    {"HRMS_KRA_ASSIGNED", "KRA Assigned", "flag_rounded", tone::indigo},
    {"HRMS_PIP_ISSUED", "PIP Issued", "trending_up_rounded", tone::amber},
    {"HRMS_PIP_UPDATE", "PIP Update", "forum_outlined", tone::indigo},
    {"HRMS_PIP_CLOSED", "PIP Closed", "assignment_turned_in_outlined", tone::emerald},
    {"HRMS_PIP_REMINDER", "PIP Reminder", "alarm_rounded", tone::rose},
    {"HRMS_TRAINING_SCHEDULED", "Training Scheduled", "school_outlined", tone::violet},
    {"HRMS_TRAINING_RESCHEDULED", "Training Rescheduled", "event_repeat_rounded", tone::amber},
    {"HRMS_TRAINING_CANCELLED", "Training Cancelled", "event_busy_outlined", tone::rose},
    {"HRMS_TRAINING_TODAY", "Training Today", "today_outlined", tone::violet},
    {"HRMS_SCORECARD_DUE", "Scorecard Due", "rate_review_outlined", tone::amber},
    {"FORM_REQUEST_SUBMITTED", "Form Request Submitted", "description_outlined", tone::teal},
    {"FORM_REQUEST_APPROVED", "Form Request Approved", "task_alt_rounded", tone::emerald},
    {"FORM_REQUEST_REJECTED", "Form Request Rejected", "highlight_off_rounded", tone::rose},
    {"ASSET_REQUEST_SUBMITTED", "Asset Request Submitted", "devices_other_rounded", tone::teal},
    {"ASSET_REQUEST_APPROVED", "Asset Request Approved", "devices_rounded", tone::emerald},
    {"ASSET_REQUEST_REJECTED", "Asset Request Rejected", "devices_other_rounded", tone::rose},
    {"SUPPORT_TICKET_NEW", "New Support Ticket", "support_agent_rounded", tone::sky},
    {"SUPPORT_TICKET_REPLY", "Support Ticket Reply", "forum_rounded", tone::sky},
    {"SUPPORT_TICKET_RESOLVED", "Support Ticket Resolved", "mark_chat_read_rounded", tone::emerald},
    {"TASK_ASSIGNED", "Task Assigned", "assignment_ind_rounded", tone::indigo},
    {"TASK_DUE_SOON", "Task Due Soon", "schedule_rounded", tone::amber},
    {"TASK_OVERDUE", "Task Overdue", "alarm_rounded", tone::rose},
    {"TASK_UPDATE", "Task Update", "update_rounded", tone::sky},
    {"TASK_COMPLETED", "Task Completed", "check_circle_rounded", tone::emerald},
    {"TASK_REMINDER", "Task Reminder", "notifications_active_rounded", tone::amber},
    {"BROADCAST", "Announcement", "campaign_rounded", tone::violet},
};
// clang-format on

const Look *lookOf(const QString &type)
{
    static const QHash<QString, const Look *> index = [] {
        QHash<QString, const Look *> h;
        for (const Look &look : kLooks)
            h.insert(QString::fromLatin1(look.type), &look);
        return h;
    }();
    if (type.isNull())
        return nullptr;
    return index.value(type, nullptr);
}

// "HIGH" first, "LOW" last, anything else between.
int priorityRank(const QJsonObject &item)
{
    const QString priority = json::text(item.value(QStringLiteral("priority")));
    if (priority == QLatin1String("HIGH"))
        return 0;
    if (priority == QLatin1String("LOW"))
        return 2;
    return 1;
}

bool isRead(const QJsonObject &item)
{
    const QJsonValue v = item.value(QStringLiteral("is_read"));
    return v.isBool() && v.toBool();
}

} // namespace

void showNotice(QWidget *anchor, const QString &text)
{
    if (!anchor)
        return;
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Warning;
    o.background = QColor::fromRgba(noticeBackground);
    o.foreground = QColor::fromRgba(noticeForeground);
    SnackBar::show(anchor, text, o);
}

QString typeOf(const QJsonObject &item)
{
    const QJsonValue v = item.value(QStringLiteral("type"));
    if (v.isNull() || v.isUndefined())
        return {};
    return json::text(v, QStringLiteral(""));
}

QString notifTypeLabel(const QString &type)
{
    if (type.isNull())
        return QStringLiteral("Other");
    const Look *look = lookOf(type);
    return look ? QString::fromUtf8(look->label) : type;
}

QString notifTypeIcon(const QString &type)
{
    const Look *look = lookOf(type);
    return look ? QString::fromLatin1(look->icon) : QStringLiteral("notifications_rounded");
}

QColor notifTypeColor(const QString &type)
{
    const Look *look = lookOf(type);
    return QColor::fromRgba(look ? look->tone : tone::indigo);
}

QStringList styledTypes()
{
    QStringList types;
    for (const Look &look : kLooks)
        types << QString::fromLatin1(look.type);
    return types;
}

QDateTime parse(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    // Only date texts; a bare number is no date here.
    const QString text = value.toString().trimmed();
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    if (!isoDate.match(text).hasMatch())
        return {};
    return date_utils::reportDateValue(text);
}

QString dateGroupFor(const QJsonValue &createdAt)
{
    return dateGroupFor(createdAt, QDateTime::currentDateTimeUtc());
}

QString dateGroupFor(const QJsonValue &createdAt, const QDateTime &now)
{
    const std::optional<int> offset = date_utils::istDayOffset(parse(createdAt), now);
    if (!offset)
        return QStringLiteral("Earlier");
    const int daysAgo = -*offset;
    if (daysAgo < 1)
        return QStringLiteral("Today");
    if (daysAgo == 1)
        return QStringLiteral("Yesterday");
    if (daysAgo <= 6)
        return QStringLiteral("This Week");
    return QStringLiteral("Earlier");
}

QList<DayGroup> groupForDisplay(const QList<QJsonObject> &items)
{
    return groupForDisplay(items, QDateTime::currentDateTimeUtc());
}

QList<DayGroup> groupForDisplay(const QList<QJsonObject> &items, const QDateTime &now)
{
    QList<DayGroup> groups{{QStringLiteral("Today"), {}},
                           {QStringLiteral("Yesterday"), {}},
                           {QStringLiteral("This Week"), {}},
                           {QStringLiteral("Earlier"), {}}};
    for (const QJsonObject &item : items) {
        const QString label = dateGroupFor(item.value(QStringLiteral("created_at")), now);
        for (DayGroup &g : groups) {
            if (g.label == label) {
                g.items.append(item);
                break;
            }
        }
    }
    // Unreadable times sort as the oldest (the start of year 0).
    const qint64 oldest =
        QDateTime(QDate(0, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    const auto timeOf = [oldest](const QJsonObject &item) {
        const QDateTime at = parse(item.value(QStringLiteral("created_at")));
        return at.isValid() ? at.toMSecsSinceEpoch() : oldest;
    };
    QList<DayGroup> result;
    for (DayGroup &g : groups) {
        if (g.items.isEmpty())
            continue;
        std::stable_sort(g.items.begin(), g.items.end(),
                         [&timeOf](const QJsonObject &a, const QJsonObject &b) {
                             const bool readA = isRead(a);
                             const bool readB = isRead(b);
                             if (readA != readB)
                                 return !readA;
                             const int rankA = priorityRank(a);
                             const int rankB = priorityRank(b);
                             if (rankA != rankB)
                                 return rankA < rankB;
                             return timeOf(a) > timeOf(b);
                         });
        result.append(g);
    }
    return result;
}

std::optional<QString> ageWithinDay(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QStringLiteral("%1 min ago").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1 hr ago").arg(seconds / 3600);
    return std::nullopt;
}

QString relativeTime(const QJsonValue &createdAt)
{
    return relativeTime(createdAt, QDateTime::currentDateTimeUtc());
}

QString relativeTime(const QJsonValue &createdAt, const QDateTime &now)
{
    const QDateTime at = parse(createdAt);
    if (!at.isValid())
        return {};
    if (const std::optional<QString> age = ageWithinDay(at.msecsTo(now) / 1000))
        return *age;
    // Older than a day: calendar days in India time decide between weekday and date.
    const int daysAgo = -date_utils::istDayOffset(at, now).value_or(0);
    if (daysAgo > 6)
        return date_utils::formatIst(at, QStringLiteral("dd MMM yyyy"));
    return date_utils::formatIst(at, QStringLiteral("EEE"));
}

} // namespace notification_style
