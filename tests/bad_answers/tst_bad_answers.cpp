// One sweep over the list and read calls of many areas: each call is fed the same bad answers
// through the fake backend. A bad answer is a failure with a clear message (never the raw
// page); a list keeps its good items when one item is malformed, and never keeps an item
// whose id cannot be read.

#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/services/assistant_service.h"
#include "core/utils/profile_photo_service.h"
#include "features/access/services/associate_credential_service.h"
#include "features/assistant/support/support_service.h"
#include "features/auth/services/account_service.h"
#include "features/auth/services/role_service.h"
#include "features/campaigns/services/target_service.h"
#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/services/deal_reversal_service.h"
#include "features/employees/services/login_access_service.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/iepf/services/iepf_service.h"
#include "features/lead_followups/services/call_recording_service.h"
#include "features/lead_followups/services/email_template_service.h"
#include "features/lead_followups/services/mail_service.h"
#include "features/lead_insights/services/lead_insights_service.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/models/campaign_people.h"
#include "features/leads/models/lead_ai_draft.h"
#include "features/leads/models/lead_ai_insights.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/services/lead_ai_service.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/leads/services/recovery_service.h"
#include "features/lms_dashboards/services/activity_records.h"
#include "features/lms_dashboards/services/broadcast_service.h"
#include "features/lms_dashboards/services/dashboard_calendar_service.h"
#include "features/lms_dashboards/services/dashboard_service.h"
#include "features/masters/products/product_service.h"
#include "features/masters/vendor/vendor_service.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/org/services/hierarchy_service.h"
#include "features/org/services/org_service.h"
#include "features/payments/models/reversal_impact.h"
#include "features/payments/services/payment_admin_service.h"
#include "features/payments/services/payment_reversal_service.h"
#include "features/payments/services/payment_service.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery_tracking/services/attach_documents_service.h"
#include "features/recovery_tracking/services/courier_entry_service.h"
#include "features/recovery_tracking/services/sign_up_list_service.h"
#include "features/recovery_tracking/services/status_update_service.h"
#include "features/shell/services/menu_service.h"
#include "features/tasks/forms/forms_service.h"
#include "features/tasks/tasks/task_service.h"
#include "features/users/services/create_user_service.h"
#include "features/users/services/impersonation_service.h"
#include "features/users/services/user_management_service.h"
#include "features/users/services/user_service.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/wa_control/services/whatsapp_control_service.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <type_traits>

namespace {

using norvane::test::await;

// What a call reported.
struct Outcome
{
    // True when the call came back without an exception or, for the readers that answer with a
    // reply object, when that reply says ok. It stays false until the end of the call is known, so
    // a path that gives up early counts as a failure.
    bool ok = false;
    // The text a user would be shown for a failure. outcomeOf() fills it from a caught exception,
    // so it is empty after a success there, while crmOutcome() copies the reply's error whatever
    // the result was. The sweep trims it before testing for emptiness, so a message of blanks does
    // not pass.
    QString message;
    // Order matters as well as content: the good answer and the strict record check compare this
    // list as a whole with 1, 2, so a reader that returned 2, 1 would fail.
    QStringList ids;  // the ids of the items kept, as text
    // The sweep compares this with 1 only when the row is a list of records and the value is not
    // -1. A call that does count, but reports 0 after dropping the bad item, therefore fails,
    // whereas a call without a counter is judged on its ids alone.
    int skipped = -1; // -1: the call does not count unreadable items
};

// How a call's good answer is written.
enum class Shape {
    List,      // a bare JSON list of items
    ListUnder, // an object holding the list under key
    Object,    // one object
    // Such a row gets three of the nine answers: good, html 500 and empty 200. Broken JSON is left
    // out because the call does not parse the body itself, so it has no way to refuse it at that
    // point.
    Body,      // an object the caller reads later: only the status and emptiness count
};

// One row of the table. Rows are written as positional aggregates from name to run, so the order
// of these fields is a contract with calls(). The neighbouring bools records and itemColumns are
// easy to swap: the row still compiles but is tested with other answers. The fields after run are
// assigned by name on a Call object and keep their defaults in the other rows.
struct Call
{
    // Becomes the first half of the data tag, as in "own targets / unreadable id", so a distinct
    // name is what lets a failure be traced to one call.
    QString name;
    // sweep() puts /api in front of each path. An id inside a path has to match the argument used
    // in run: if the route held 41 and the call asked for 42, the prepared answer would not be the
    // one served. Several entries mean that one call reads from several paths, and all of them
    // then get the same bad answer.
    QStringList routes; // paths (prefixes) under the API root, all given the same answer
    Shape shape = Shape::List;
    QString key;               // ListUnder: the key of the list
    // Decides two things. When true, the row also gets the answer with an unreadable id, and after
    // either bad item the ids must be exactly 1, 2. When false, both good ids only have to be
    // present, so a reader that keeps the bad entry and yields three ids passes.
    bool records = true;       // items are records named by idKey; an unreadable one is skipped
    // When false, neither the malformed item nor the unreadable id is sent, and the good answer is
    // checked for success only, not for its ids. Such a list gets seven answers in place of nine,
    // and the value of records no longer has any effect.
    bool itemColumns = true;   // lists: the one-item answers apply
    // Used by itemOf() only to build the default item. A row that supplies its own item function
    // has to place the id under the right key itself; changing idKey alone does not change its
    // answers.
    QString idKey = QStringLiteral("id");
    // Called with 1 and 2 for the good items of a list, with the text "abc" for the unreadable
    // one, and with 5 for a single object. A function that ignores its argument suits only rows
    // whose ids are not looked at.
    std::function<QJsonObject(const QJsonValue &id)> item; // a good item (none: id and name)
    // Makes the call, waits for it and folds the result into an Outcome. It takes no arguments, so
    // everything the call needs is fixed in the row, and it must be run only after the routes for
    // that row are in place.
    std::function<Outcome()> run;
    // Turns the good items into the texts "1" and "2" and the malformed one into an object. Rows
    // with this flag keep records false, since a text has no id that could be unreadable.
    bool texts = false;        // lists: the items are texts, not objects
    // Leaves out the null and the wrong-shape answers, which such a call rightly reads as a
    // success with nothing in it. Garbage, truncated, empty and error-page answers still have to
    // fail. The flag also serves one single-object row whose object may be absent.
    bool noListIsNone = false; // an answer that is no list reads as an empty list by its rule
    // The route is registered for this verb, so a row that reads by POST while this still says GET
    // would not be served its prepared answer.
    QByteArray method = "GET"; // the verb the call is read with (an AI answer comes to a POST)
    // Reverses the expectation for the unreadable id only: the call must fail with a message
    // instead of dropping the item. An entry that is not an object at all must still be skipped
    // with the good items kept.
    bool badIdFails = false;   // an item whose id is of the wrong kind fails the whole answer
};

// The answers a call can be given. answerOf() turns a value into a response, applies() says which
// rows get it, and the switch in sweep() holds what is expected. Garbage, Truncated, Null,
// WrongShape and Empty200 share the default branch there, which demands a failure with a message,
// so a new value without its own case would be judged the same way.
enum class Bad {
    Good,
    Garbage,
    Truncated,
    Null,
    WrongShape,
    MalformedItem,
    UnreadableId,
    Html500,
    Empty200,
};

// The order here is the order of the data rows of each call, and the text is the second half of
// the tag. A value of Bad that is not listed would never be tried, even if answerOf() and sweep()
// both knew it.
const QList<QPair<Bad, const char *>> kAnswers{
    {Bad::Good, "good"},
    {Bad::Garbage, "garbage"},
    {Bad::Truncated, "truncated"},
    {Bad::Null, "null"},
    {Bad::WrongShape, "wrong shape"},
    {Bad::MalformedItem, "one malformed item"},
    {Bad::UnreadableId, "unreadable id"},
    {Bad::Html500, "html 500"},
    {Bad::Empty200, "empty 200"},
};

// The page carries two kinds of evidence that the tests look for in a message. The tags show up as
// "<" when the body is passed through as it is; the word Traceback also survives a reader that
// strips the tags and shows the rest. Both have to stay in the text for those checks to mean
// anything.
const QByteArray kErrorPage =
    "<!DOCTYPE html><html><head><title>Server Error</title></head><body><h1>Server Error "
    "(500)</h1><pre>Traceback (most recent call last):\n  File \"/srv/app/views.py\", line 42, "
    "in get\n    raise ValueError(\"boom\")\nValueError: boom</pre></body></html>";

// The ids in the answers are numbers in some rows and texts in others, while the expected list
// holds the texts "1" and "2". Sending each raw JSON id through one conversion makes them
// comparable without a special case in every reader.
QString idText(const QJsonValue &v)
{
    return json::text(v);
}

// Runs task; read takes the ids (and the count) out of a success.
template <typename T>
Outcome outcomeOf(QCoro::Task<T> &&task, const std::function<void(const T &, Outcome &)> &read)
{
    // Starts as a failure with no ids and a count of -1. An exception leaves those values as they
    // are, so a failed call reports only its message.
    Outcome o;
    // Callers name T explicitly because a lambda cannot be used to deduce the std::function
    // parameter. The task is taken by rvalue reference, which is enough since this is an ordinary
    // function that waits for the result before it returns. T cannot be void, because the result
    // is stored.
    try {
        const T value = await(std::move(task));
        // Set only once await() has returned, so a call that throws never looks successful.
        o.ok = true;
        // Runs inside the try block and only on a success, which means the readers passed in never
        // have to deal with a half-finished result.
        read(value, o);
    } catch (const AppError &e) {
        // AppError has its own handler, placed first, so that its message() is used, the text
        // meant for the user, and not what(). The general handler below gives any other standard
        // exception a message too, so the sweep can report it as an ordinary failed outcome.
        o.message = e.message();
    } catch (const std::exception &e) {
        o.message = QString::fromUtf8(e.what());
    }
    return o;
}

// For calls that return a plain list of typed records with a numeric id member. There is no
// counter to read, so skipped stays -1 unless countedOutcome() fills it afterwards.
template <typename T> std::function<void(const QList<T> &, Outcome &)> recordIds()
{
    // The id is printed as the typed record holds it, not as the server sent it. If a reader
    // turned "abc" into 0 and kept the item, the list would read 1, 0, 2 and the comparison with
    // 1, 2 would fail, which is how a silent conversion is caught.
    return [](const QList<T> &items, Outcome &o) {
        for (const T &item : items)
            o.ids << QString::number(item.id);
    };
}

// For calls whose result carries the kept items and the number left out side by side. Both are
// copied, so these rows get the full check: ids 1, 2 and exactly one item skipped.
template <typename T> std::function<void(const json::ListResult<T> &, Outcome &)> resultIds()
{
    return [](const json::ListResult<T> &result, Outcome &o) {
        for (const T &item : result.items)
            o.ids << QString::number(item.id);
        // Also copied after a good answer, where the sweep does not look at it; the count matters
        // only once a bad item was sent.
        o.skipped = result.skipped;
    };
}

// For calls that hand on raw JSON objects. The key must be the one the items use for their id: the
// reminders list passes lead_id, since reading the default key there would find nothing. The key
// is captured by value, so the returned function does not depend on the argument outliving this
// call.
std::function<void(const QList<QJsonObject> &, Outcome &)> objectIds(const QString &key = "id")
{
    return [key](const QList<QJsonObject> &items, Outcome &o) {
        for (const QJsonObject &item : items)
            o.ids << idText(item.value(key));
    };
}

// For calls that return the JSON array itself. An entry that is not an object becomes an empty
// object through toObject(), so it still adds one entry to ids. With item 1, "oops", item 2 the
// list has three entries, which is why the rows using this reader keep records false.
std::function<void(const QJsonArray &, Outcome &)> arrayIds()
{
    return [](const QJsonArray &items, Outcome &o) {
        for (const QJsonValue &item : items)
            o.ids << idText(item.toObject().value(QStringLiteral("id")));
    };
}

// The same idea for calls that return variant maps. An absent id gives an empty text, which cannot
// be mistaken for 1 or 2.
std::function<void(const QList<QVariantMap> &, Outcome &)> mapIds()
{
    return [](const QList<QVariantMap> &items, Outcome &o) {
        for (const QVariantMap &item : items)
            o.ids << item.value(QStringLiteral("id")).toString();
    };
}

// For results whose content is not checked. The row then tests only whether the call succeeded or
// failed and what message it gave, which is all a single object needs since it has no second item
// to lose.
template <typename T> std::function<void(const T &, Outcome &)> nothing()
{
    return [](const T &, Outcome &) {};
}

// The CRM client's reads never throw: their reply says how they ended.
template <typename T> Outcome crmOutcome(QCoro::Task<CrmReply<T>> &&task)
{
    // There is deliberately no try block: these calls are expected to report failure in the reply,
    // so an exception would leave this function and not be recorded as an ordinary failed outcome.
    // T is deduced from the task, so callers do not name it.
    Outcome o;
    const CrmReply<T> reply = await(std::move(task));
    o.ok = reply.ok;
    o.message = reply.error;
    // Only a list of JSON objects has ids to collect. For any other T this branch is not compiled,
    // so ids stays empty and skipped stays -1. A list of another element type needs its own
    // reader, as the payments row shows.
    if constexpr (std::is_same_v<T, QList<QJsonObject>>) {
        for (const QJsonObject &item : reply.value)
            o.ids << idText(item.value(QStringLiteral("id")));
        o.skipped = reply.skipped;
    }
    return o;
}

// Counts handed back through a pointer.
template <typename T>
Outcome countedOutcome(const std::function<QCoro::Task<QList<T>>(int *)> &call,
                       const std::function<void(const QList<T> &, Outcome &)> &read)
{
    // The call receives a pointer to this local. That is enough because outcomeOf() waits for the
    // task to finish before it returns, so the variable outlives every write to it.
    int skipped = 0;
    // The count is taken over only after a success. A failed call therefore keeps -1 and not a 0
    // that would look like a real count of nothing skipped.
    Outcome o = outcomeOf<QList<T>>(call(&skipped), read);
    if (o.ok)
        o.skipped = skipped;
    return o;
}

// A small picture on disk for the photo upload.
platform::PickedFile photoFile()
{
    // Static, so all calls share one directory for the life of the program and it is removed when
    // the object is destroyed at exit. A local object would delete the picture on return, before
    // the upload could read it.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("me.png"));
    // The picture is drawn on the first call and reused later. An 8 by 8 image is enough for a
    // readable file, and the .png suffix of the path tells QImage which format to write.
    if (!QFileInfo::exists(path)) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
    }
    // The size is read from the disk after saving, so it matches the bytes that will be sent,
    // however the encoder packed the image.
    return platform::PickedFile{QStringLiteral("me.png"), path, QFileInfo(path).size(), {}};
}

// Builds the whole table afresh each time. sweep_data() stores only an index into it and sweep()
// looks the row up in a second build, so the rows must come out in the same order every time:
// nothing here may depend on the clock, on chance or on an earlier test. Adding a row means
// choosing the shape, the two item flags and a reader that fits the result type.
QList<Call> calls()
{
    using CRM = CRMService;
    // The helper lambdas below capture this list by reference and append to it, so they are of use
    // only inside this function. What they store in a row is captured by value, since the rows
    // outlive the call that made them.
    QList<Call> c;
    // ---- Records named by id
    c << Call{"own targets", {"/targets/mine/"}, Shape::List, {}, true, true, "id", {}, [] {
                  // A full record row, with all nine answers. For the malformed one the body holds
                  // item 1, the text "oops" and item 2; the reader must return 1, 2 with one
                  // skipped. With "abc" as the id of the middle item the same result is expected.
                  return outcomeOf<json::ListResult<LmsTarget>>(
                      TargetService::fetchMyTargets(2026, 12), resultIds<LmsTarget>());
              }};
    // For a list under a key the wrong-shape answer is the bare list of the same two good items.
    // The people in it are readable, but the key is absent, and the call must refuse the answer
    // and not report that nobody matched.
    c << Call{"whatsapp people search", {"/whatsapp/features/people/"}, Shape::ListUnder,
              "people", true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"username", "asha"}, {"name", "Asha"}};
              },
              [] {
                  // The inner lambda only passes the counter on to the service. It is not a
                  // coroutine itself, so nothing it captures has to survive a suspension.
                  return countedOutcome<WaPerson>(
                      [](int *skipped) {
                          return WhatsAppControlService::searchPeople(QStringLiteral("as"),
                                                                      skipped);
                      },
                      recordIds<WaPerson>());
              }};
    // The lead id occurs twice, in the route and in the call, and both must change together.
    c << Call{"lead meetings", {"/lms/meetings-dashboard/lead/41/"}, Shape::ListUnder,
              "meetings", true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"title", "Visit"}, {"bucket", "upcoming"}};
              },
              [] {
                  return countedOutcome<DashboardMeeting>(
                      [](int *skipped) { return MeetingsDashboardService::fetchForLead(41, skipped); },
                      recordIds<DashboardMeeting>());
              }};
    // The nested platforms list is present but empty, so a failure in this row points at the
    // category itself and not at something below it.
    c << Call{"admin product tree", {"/product-catalog/"}, Shape::ListUnder, "categories", true,
              true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id},
                                     {"code", "EQ"},
                                     {"label", "Equity"},
                                     {"platforms", QJsonArray{}}};
              },
              [] {
                  return outcomeOf<json::ListResult<CatalogCategoryRow>>(
                      ProductCatalogService::fetchAdminTree(), resultIds<CatalogCategoryRow>());
              }};
    // The text in braces inside the content is a placeholder of the template and plain text to the
    // reader; it has no meaning to the test.
    c << Call{"email templates", {"/email-templates/"}, Shape::List, {}, true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"name", "Hello"}, {"subject", "Hi"},
                                     {"content", "Dear {name}"}};
              },
              [] {
                  return countedOutcome<EmailTemplate>(
                      [](int *skipped) { return EmailTemplateService::fetch(skipped); },
                      recordIds<EmailTemplate>());
              }};
    // There are two classes called BroadcastService. This one is in the global namespace and
    // yields Broadcast; the next row uses the one in wa_broadcast with its own Broadcast type.
    // Leaving out the namespace in either row would test the wrong call.
    c << Call{"in-app broadcasts", {"/crm/broadcast/"}, Shape::List, {}, true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"title", "Note"}, {"message", "Hello"},
                                     {"priority", "LOW"}};
              },
              [] {
                  return countedOutcome<Broadcast>(
                      [](int *skipped) { return BroadcastService::list(skipped); },
                      recordIds<Broadcast>());
              }};
    c << Call{"whatsapp broadcasts", {"/whatsapp/broadcasts/"}, Shape::ListUnder, "broadcasts",
              true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"name", "Diwali"}, {"status", "sent"}};
              },
              [] {
                  return countedOutcome<wa_broadcast::Broadcast>(
                      [](int *skipped) { return wa_broadcast::BroadcastService::list(skipped); },
                      recordIds<wa_broadcast::Broadcast>());
              }};
    // With no item function the default from itemOf() is sent, an object with the id and the name
    // "Item". That suits readers that ask for no further fields to accept a record.
    c << Call{"meeting campaigns", {"/crm/meeting-campaigns/"}, Shape::List, {}, true, true,
              "id", {}, [] {
                  return countedOutcome<CrmCampaign>(
                      [](int *skipped) {
                          return CrmMeetingsService::fetchCampaigns(QStringLiteral("ACTIVE"),
                                                                    skipped);
                      },
                      recordIds<CrmCampaign>());
              }};
    // The party kind and id make up the path, so "client" and 3 appear both in the route and in
    // the arguments.
    c << Call{"party timeline", {"/crm/parties/client/3/timeline/"}, Shape::List, {}, true, true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id},
                                     {"event_type", "NOTE"},
                                     {"title", "Called"},
                                     {"created_at", "2026-12-28T10:30:00+05:30"}};
              },
              [] {
                  return countedOutcome<CrmTimelineEntry>(
                      [](int *skipped) {
                          return CrmMeetingsService::fetchPartyTimeline(QStringLiteral("client"),
                                                                        3, skipped);
                      },
                      recordIds<CrmTimelineEntry>());
              }};
    // The same path is read again further down through the CRM client. This reader returns typed
    // leads with a count and must drop an unreadable id; the other one hands on raw objects and is
    // held to the weaker rule.
    c << Call{"LMS onboarding leads", {"/lms/onboarding-list/"}, Shape::List, {}, true, true, "id",
              {}, [] {
                  return outcomeOf<json::ListResult<LMSLead>>(
                      DashboardService::fetchLMSOnboardingLeads(), resultIds<LMSLead>());
              }};
    // These records are named by the lead they belong to. The key therefore appears in three
    // places that have to agree: the idKey of the row, the field written by the item function and
    // the key given to objectIds().
    c << Call{"follow-up reminders", {"/followups/reminders/"}, Shape::List, {}, true, true,
              "lead_id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"lead_id", id}, {"name", "Ravi"}, {"note", "Call back"}};
              },
              [] {
                  return countedOutcome<QJsonObject>(
                      [](int *skipped) { return FollowUpService::fetchFollowUpReminders(skipped); },
                      objectIds(QStringLiteral("lead_id")));
              }};
    // The result stays a list of raw objects, yet the row asks for the strict record check: the
    // call itself has to look at the id of each mail and count the one it cannot read.
    c << Call{"mail thread", {"/mailbox/thread/t-1/"}, Shape::List, {}, true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"subject", "Re: folio"}, {"body", "Hello"}};
              },
              [] {
                  return countedOutcome<QJsonObject>(
                      [](int *skipped) {
                          return MailService::fetchThread(QStringLiteral("t-1"),
                                                          QStringLiteral("LMS"), skipped);
                      },
                      objectIds());
              }};
    c << Call{"meeting attendee options", {"/crm/meetings/attendee-options/"}, Shape::List, {},
              true, true, "id",
              [](const QJsonValue &id) { return QJsonObject{{"id", id}, {"name", "Meena"}}; },
              [] {
                  return countedOutcome<CrmMeetingAttendee>(
                      [](int *skipped) { return CrmMeetingsService::fetchAttendeeOptions(skipped); },
                      recordIds<CrmMeetingAttendee>());
              }};

    // ---- Customer and onboarding reads
    c << Call{"admin products", {"/admin-products/"}, Shape::List, {}, false, true, "id", {}, [] {
                  // The second group of flags starts here: records is false, itemColumns true. The
                  // unreadable id is not sent, and after a malformed item both good products must
                  // still be there, while an additional entry in the result is accepted.
                  return outcomeOf<QList<QVariantMap>>(
                      ClientService::fetchAdminProducts(QStringLiteral("pending")), mapIds());
              }};
    // Adds one row for a read that returns a single customer record as a variant map. Both item
    // flags are false, so a row gets seven answers: good, garbage, truncated, null, wrong shape,
    // html 500 and empty 200.
    const auto clientObject = [&c](const QString &name, const QString &route,
                                   std::function<QCoro::Task<QVariantMap>()> run) {
        // run is copied into the stored lambda. Capturing it by reference would leave the row
        // pointing at a parameter that is gone once this helper returns.
        c << Call{
            name, {route}, Shape::Object,
            {},   false,   false,
            "id", {},      [run] { return outcomeOf<QVariantMap>(run(), nothing<QVariantMap>()); }};
    };
    clientObject("client master", "/client-master-onboarding/5/",
                 [] { return ClientService::fetchClientMaster(5); });
    clientObject("associate master", "/associate-onboarding/5/",
                 [] { return ClientService::fetchAssociateMaster(5); });
    clientObject("introducer master", "/introducer-onboarding/5/",
                 [] { return ClientService::fetchIntroducerMaster(5); });
    // Only the path is matched, so the row proves how the answer is read and not that the searched
    // value was sent correctly.
    clientObject("PAN search", "/search-pan/",
                 [] { return ClientService::searchPan("ABCDE1234F"); });
    clientObject("LMS client onboarding", "/lms/client/5/",
                 [] { return ClientService::fetchLMSOnboarding(5); });
    clientObject("LMS associate onboarding", "/lms/associate/5/",
                 [] { return ClientService::fetchLMSAssociate(5); });
    // The kind and the id are both part of this path, in the opposite order to the arguments: the
    // call takes the id first.
    clientObject("direct edit detail", "/direct-edit/CLIENT/5/",
                 [] { return ClientService::fetchDirectDetail(5, "CLIENT"); });
    clientObject("admin client product", "/admin/clients/5/product/MF/",
                 [] { return ClientService::fetchAdminClientProductDetail(5, "MF"); });
    // Shared by the introducer and associate searches, whose results pair variant maps with a
    // count of skipped entries. resultIds() does not fit because a map has no id member; the value
    // has to be looked up by key.
    const auto mapResult = [](const json::ListResult<QVariantMap> &r, Outcome &o) {
        for (const QVariantMap &m : r.items)
            o.ids << m.value(QStringLiteral("id")).toString();
        o.skipped = r.skipped;
    };
    // Records are true here, unlike the plain customer lists around it, because this search
    // reports what it left out. After a bad item the sweep wants ids 1, 2 and a count of 1.
    c << Call{"introducer search",
              {"/introducers/search/"},
              Shape::List,
              {},
              true,
              true,
              "id",
              {},
              [mapResult] {
                  return outcomeOf<json::ListResult<QVariantMap>>(
                      ClientService::searchIntroducers("as"), mapResult);
              }};
    c << Call{"associate search",
              {"/associates/search/"},
              Shape::List,
              {},
              true,
              true,
              "id",
              {},
              [mapResult] {
                  return outcomeOf<json::ListResult<QVariantMap>>(
                      ClientService::searchAssociates("as"), mapResult);
              }};
    // Returns a bare list without a counter, so nothing could tell a caller that an entry was
    // dropped; the row asks only that the two good clients survive a malformed neighbour.
    c << Call{"clients", {"/crm/clients/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QList<QVariantMap>>(ClientService::fetchClients(), mapIds());
              }};
    c << Call{"associate clients",
              {"/crm/associate-clients/"},
              Shape::List,
              {},
              false,
              true,
              "id",
              {},
              [] {
                  return outcomeOf<QList<QVariantMap>>(ClientService::fetchAssociateClients(),
                                                       mapIds());
              }};
    c << Call{"associates", {"/crm/associates/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QList<QVariantMap>>(ClientService::fetchAssociates(), mapIds());
              }};
    c << Call{"customer search", {"/crm/customer-search/"}, Shape::List, {}, false, true, "id", {},
              [] {
                  return outcomeOf<QList<QVariantMap>>(
                      ClientService::searchCustomers(QStringLiteral("asha")), mapIds());
              }};
    // One call that reads three lists. All three routes give the same answer, so the two expected
    // ids cannot describe the combined result; itemColumns is false and the content is ignored.
    // For a bad answer all three parts fail at once, so this row does not cover the case where
    // only one of them does.
    c << Call{"all entities",
              {"/crm/clients/", "/crm/associate-clients/", "/crm/associates/"},
              Shape::List, {}, false, false, "id", {}, [] {
                  return outcomeOf<QList<QVariantMap>>(ClientService::fetchAllEntities(),
                                                       nothing<QList<QVariantMap>>());
              }};
    c << Call{"customer full detail", {"/crm/customer-full-detail/CLIENT/5/"}, Shape::Object, {},
              false, false, "id", {}, [] {
                  return outcomeOf<QVariantMap>(
                      ClientService::fetchCustomerFullDetail(5, QStringLiteral("CLIENT")),
                      nothing<QVariantMap>());
              }};
    c << Call{"BA document status", {"/crm/ba-document-status/"}, Shape::Object, {}, false, false,
              "id", {}, [] {
                  return outcomeOf<QVariantMap>(ClientService::fetchBaDocumentStatusList(),
                                                nothing<QVariantMap>());
              }};

    // ---- CRM books and reports
    const auto object = [&c](const QString &name, const QString &route,
                             std::function<QCoro::Task<CrmObject>()> run) {
        // Adds a row for a CRM read of one object. crmOutcome() takes the place of outcomeOf()
        // because the result is a reply with an ok flag and not a value or an exception.
        c << Call{name, {route}, Shape::Object, {}, false, false, "id", {},
                  [run] { return crmOutcome(run()); }};
    };
    const auto list = [&c](const QString &name, const QString &route,
                           std::function<QCoro::Task<CrmList>()> run) {
        // Adds a row for a CRM list. The reply may carry a count of skipped items and crmOutcome()
        // records it, but with records false the sweep does not compare it; only the survival of
        // the two good items is required.
        c << Call{name, {route}, Shape::List, {}, false, true, "id", {},
                  [run] { return crmOutcome(run()); }};
    };
    object("bank book", "/crm/reports/bank-book/", [] { return CRM::fetchBankBook({}); });
    object("day book", "/crm/reports/day-book/", [] { return CRM::fetchDayBook({}); });
    // Reads the same path as the day book row above but hands back the body for later parsing.
    // Broken JSON is therefore asked of the other row and not of this one.
    c << Call{"day book body", {"/crm/reports/day-book/"}, Shape::Body, {}, false, false, "id",
              {}, [] { return crmOutcome(CRM::fetchDayBookBody({})); }};
    object("journal", "/crm/journal/entries/",
           [] { return CRM::fetchJournalEntries(QString(), QString()); });
    object("ledger", "/crm/ledger/", [] { return CRM::fetchLedger(); });
    object("party statement", "/crm/party-statement/",
           [] { return CRM::fetchPartyStatement(QStringLiteral("client")); });
    object("management margin", "/crm/reports/management-margin/",
           [] { return CRM::fetchManagementMarginReport(); });
    // Rows made by this helper get eight answers, all but the unreadable id. A list that starts to
    // promise the dropping of such items needs a written-out row with records set to true.
    list("pending receivable", "/crm/reports/pending-receivable/",
         [] { return CRM::fetchPendingReceivableSummary({}); });
    list("pending payable", "/crm/reports/pending-payable/",
         [] { return CRM::fetchPendingPayableSummary({}); });
    list("BA payable", "/crm/reports/ba-payable/", [] { return CRM::fetchBAPayableSummary({}); });
    list("net margin", "/crm/reports/net-margin/", [] { return CRM::fetchNetMarginReport({}); });
    list("detailed margin", "/crm/reports/detailed-margin/",
         [] { return CRM::fetchDetailedMarginReport({}); });
    list("buy received share list", "/crm/reports/buy-received-share-list/",
         [] { return CRM::fetchBuyReceivedShareListReport({}); });
    list("sale transfer share list", "/crm/reports/sale-transfer-share-list/",
         [] { return CRM::fetchSaleTransferShareListReport({}); });
    list("share entities", "/crm/share-entities/", [] { return CRM::fetchEntities(); });

    // ---- HRMS reads: the client hands the answer on; a list keeps every item it was sent
    const auto hrmsList = [&c](const QString &name, const QString &route,
                               std::function<QCoro::Task<QJsonArray>()> run) {
        c << Call{
            name, {QStringLiteral("/hrms") + route}, Shape::List, {}, false, true, "id", {}, [run] {
                return outcomeOf<QJsonArray>(run(), arrayIds());
            }};
    };
    const auto hrmsObject = [&c](const QString &name, const QString &route,
                                 std::function<QCoro::Task<QJsonObject>()> run) {
        // The counterpart for single objects, with the same prefix. The content is not looked at;
        // the seven answers test only that a bad body is refused with a message.
        c << Call{name,
                  {QStringLiteral("/hrms") + route},
                  Shape::Object,
                  {},
                  false,
                  false,
                  "id",
                  {},
                  [run] { return outcomeOf<QJsonObject>(run(), nothing<QJsonObject>()); }};
    };
    using H = HrmsService;
    hrmsObject("hrms dashboard", "/dashboard/", [] { return H::fetchDashboard({}); });
    hrmsObject("hrms dashboard breakdown", "/dashboard/breakdown/",
               [] { return H::fetchDashboardBreakdown({}, QStringLiteral("present")); });
    hrmsList("hrms todos", "/todos/", [] { return H::fetchTodos({}); });
    hrmsObject("celebration comments", "/celebrations/comments/",
               [] { return H::fetchCelebrationComments(QStringLiteral("E1"), "birthday"); });
    hrmsObject("my profile", "/employees/me/", [] { return H::fetchMyProfile(); });
    // Month comes before year in this client, while the target service further up takes year
    // before month. Both are plain integers, so a mix-up would compile.
    hrmsList("my attendance", "/attendance/me/", [] { return H::fetchMyAttendance(12, 2026); });
    hrmsObject("attendance regularization", "/attendance-regularizations/",
               [] { return H::fetchAttendanceRegularization(); });
    hrmsObject("my missed checkouts", "/missed-checkouts/",
               [] { return H::fetchMyMissedCheckouts(); });
    hrmsList("missed checkout queue", "/missed-checkouts/approval-queue/",
             [] { return H::fetchMissedCheckoutQueue(); });
    hrmsObject("all attendance", "/attendance/",
               [] { return H::fetchAllAttendance({}, {}, {}, {}, false, 1); });
    hrmsObject("biometric unmatched", "/attendance/biometric-unmatched/",
               [] { return H::fetchBiometricUnmatched("2026-12-01", "2026-12-28"); });
    hrmsList("leave types", "/leave-types/", [] { return H::fetchLeaveTypes(); });
    hrmsList("my leave balances", "/leave-balances/me/", [] { return H::fetchMyLeaveBalances(); });
    hrmsList("my leave requests", "/leave-requests/", [] { return H::fetchMyLeaveRequests(); });
    hrmsList("leave approval queue", "/leave-requests/approval-queue/",
             [] { return H::fetchLeaveApprovalQueue(); });
    hrmsList("unpaid emergency leave", "/leave-requests/unpaid-emergency/",
             [] { return H::fetchUnpaidEmergencyLeave(); });
    hrmsList("my short leaves", "/short-leaves/", [] { return H::fetchMyShortLeaves(); });
    hrmsList("short leave queue", "/short-leaves/approval-queue/",
             [] { return H::fetchShortLeaveApprovalQueue(); });
    hrmsObject("leave register", "/leave-register/",
               [] { return H::fetchLeaveRegister({}, {}, {}); });
    hrmsObject("employee leave record", "/employees/5/leave-record/",
               [] { return H::fetchEmployeeLeaveRecord(5, 2026); });
    hrmsList("holidays", "/holidays/", [] { return H::fetchHolidays(); });
    hrmsObject("loss of pay days", "/payroll/lop-days/", [] { return H::fetchLopDays(12, 2026); });
    hrmsList("job postings", "/job-postings/", [] { return H::fetchJobPostings(); });
    hrmsList("candidates", "/candidates/", [] { return H::fetchCandidates({}); });
    hrmsObject("candidate", "/candidates/5/", [] { return H::fetchCandidate(5); });
    hrmsList("candidate timeline", "/candidates/5/timeline/",
             [] { return H::fetchCandidateTimeline(5); });
    hrmsObject("recruitment report", "/recruitment/reports/",
               [] { return H::fetchRecruitmentReport({}, {}, {}); });
    hrmsList("interviews", "/interviews/", [] { return H::fetchInterviews(); });
    hrmsObject("interviews pending", "/interviews/pending/",
               [] { return H::fetchInterviewPending(); });
    hrmsList("pending onboarding", "/employees/onboarding/pending/",
             [] { return H::fetchPendingOnboarding(); });
    hrmsObject("offboarding", "/offboarding/", [] { return H::fetchOffboarding(); });
    hrmsObject("exit", "/employees/5/exit/", [] { return H::fetchExit(5); });
    hrmsList("salary structures", "/salary-structures/",
             [] { return H::fetchSalaryStructures(5); });
    // Three rows use this path: the preview for everyone, the one for a single employee and the
    // one for a range of days. They are separate calls in the client, so each one has to be shown
    // to refuse bad answers by itself.
    hrmsObject("payroll preview", "/payroll/preview/",
               [] { return H::fetchPayrollPreview(12, 2026); });
    hrmsList("payslips", "/payslips/", [] { return H::fetchPayslips(12, 2026); });
    hrmsList("my payslips", "/payslips/me/", [] { return H::fetchMyPayslips(); });
    hrmsObject("payslip", "/payslips/5/", [] { return H::fetchPayslip(5); });
    // Written out in full and not through hrmsList(), because this read lives under /auth and the
    // helper would put /hrms in front of it.
    c << Call{
        "organisations", {"/auth/organisations/"}, Shape::List, {}, false, true, "id", {}, [] {
            return outcomeOf<QJsonArray>(H::fetchOrganisations(), arrayIds());
        }};
    // The answer is one organisation and only its users list is read. The bare list sent as the
    // wrong shape has no users key, so it has to fail and not count as an organisation without
    // people.
    c << Call{"organisation users",
              {"/auth/organisations/5/"},
              Shape::ListUnder,
              "users",
              false,
              true,
              "id",
              {},
              [] { return outcomeOf<QJsonArray>(H::fetchOrganisationUsers(5), arrayIds()); }};
    hrmsList("performance cycles", "/performance-cycles/",
             [] { return H::fetchPerformanceCycles(); });
    hrmsList("KRA templates", "/kra-templates/", [] { return H::fetchKraTemplates(); });
    hrmsObject("my KRA", "/kra/me/", [] { return H::fetchMyKra({}); });
    hrmsList("my goals", "/goals/me/", [] { return H::fetchMyGoals({}); });
    hrmsList("my reviews", "/performance-reviews/me/", [] { return H::fetchMyReviews(); });
    hrmsList("reviews of a person", "/performance-reviews/", [] { return H::fetchReviewsFor(5); });
    hrmsObject("PIPs", "/pips/", [] { return H::fetchPips(); });
    hrmsObject("my PIPs", "/pips/me/", [] { return H::fetchMyPips(); });
    hrmsObject("PIP", "/pips/5/", [] { return H::fetchPip(5); });
    hrmsList("my reimbursements", "/reimbursements/", [] { return H::fetchMyReimbursements(); });
    hrmsList("all reimbursements", "/reimbursements/all/",
             [] { return H::fetchAllReimbursements(); });
    hrmsList("reimbursement queue", "/reimbursements/approval-queue/",
             [] { return H::fetchReimbursementApprovalQueue(); });
    hrmsList("reimbursement meetings", "/reimbursements/meetings/",
             [] { return H::fetchReimbursementMeetings(); });
    hrmsList("reimbursement policy", "/reimbursements/policy/",
             [] { return H::fetchReimbursementPolicy(); });
    hrmsList("assets", "/assets/", [] { return H::fetchAssets(); });
    hrmsObject("asset", "/assets/5/", [] { return H::fetchAsset(5); });
    hrmsObject("my asset requests", "/asset-requests/", [] { return H::fetchMyAssetRequests(); });
    hrmsList("asset request queue", "/asset-requests/queue/",
             [] { return H::fetchAssetRequestQueue(QStringLiteral("PENDING")); });
    hrmsObject("employee asset record", "/employees/5/asset-record/",
               [] { return H::fetchEmployeeAssetRecord(5); });
    hrmsList("asset policies", "/asset-policies/", [] { return H::fetchAssetPolicies(); });
    hrmsList("employees", "/employees/", [] { return H::fetchEmployees(); });
    hrmsObject("employee", "/employees/5/", [] { return H::fetchEmployee(5); });
    hrmsList("team members", "/employees/team/", [] { return H::fetchTeamMembers(); });
    hrmsObject("org chart", "/org-chart/", [] { return H::fetchOrgChart(); });
    hrmsList("HRMS roles", "/org-chart/hrms-roles/", [] { return H::fetchHrmsRoles(); });
    hrmsList("departments", "/departments/", [] { return H::fetchDepartments(); });
    hrmsList("designations", "/designations/", [] { return H::fetchDesignations(); });
    hrmsList("sub-roles", "/sub-roles/", [] { return H::fetchSubRoles(); });
    hrmsObject("my documents", "/employee-documents/mine/", [] { return H::fetchMyDocuments(); });
    hrmsObject("document roster", "/employee-documents/employees/",
               [] { return H::fetchDocumentRoster(); });
    hrmsList("document corrections", "/employee-documents/corrections/",
             [] { return H::fetchDocumentCorrections(QStringLiteral("PENDING")); });
    hrmsList("company documents", "/documents/", [] { return H::fetchCompanyDocuments(); });
    hrmsObject("training programmes", "/training/programs/",
               [] { return H::fetchTrainingPrograms(); });
    hrmsObject("training programme", "/training/programs/5/",
               [] { return H::fetchTrainingProgram(5); });
    hrmsObject("training reports", "/training/reports/", [] { return H::fetchTrainingReports(); });
    hrmsObject("learning material", "/learning-material/",
               [] { return H::fetchLearningMaterial(); });
    // This path lies under the one used for all attendance. Routes are cleared before each row, so
    // the two prefixes are never registered together and cannot answer for each other.
    hrmsObject("attendance by employee", "/attendance/by-employee/",
               [] { return H::fetchAttendanceByEmployee(5, {}, {}, {}, false); });
    hrmsObject("attendance location report", "/attendance/location-report/",
               [] { return H::fetchAttendanceLocationReport({}, {}, {}, {}, {}, {}); });
    hrmsObject("biometric report", "/attendance/biometric-report/",
               [] { return H::fetchBiometricReport({}, {}, {}, {}); });
    hrmsObject("employee documents", "/employee-documents/employees/5/",
               [] { return H::fetchEmployeeDocuments(5); });
    hrmsObject("employee payroll preview", "/payroll/preview/",
               [] { return H::fetchEmployeePayrollPreview(5, 12, 2026); });
    hrmsObject("salary for a range", "/payroll/preview/",
               [] { return H::fetchSalaryForRange(5, "2026-12-01", "2026-12-28"); });
    hrmsObject("KRA assign status", "/kra/assign/status/",
               [] { return H::fetchKraAssignStatus(5, {}); });
    hrmsObject("KRA assignment", "/kra/assign/", [] { return H::fetchKraAssignment(5, 6, {}); });
    hrmsList("team goals", "/goals/team/", [] { return H::fetchTeamGoals(5, {}); });

    // ---- CRM vendors and payments
    c << Call{"vendors", {"/crm/crm-vendors/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return outcomeOf<json::ListResult<Vendor>>(VendorService::fetch(),
                                                             resultIds<Vendor>());
              }};
    // A look-up list handed on as variant maps. It sits beside the vendor list but follows the
    // weaker rule: both good banks must survive, and nothing is said about entries without a
    // readable id.
    c << Call{"banks", {"/crm/banks/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QList<QVariantMap>>(VendorService::fetchBanks(), mapIds());
              }};
    c << Call{
        "relationship managers", {"/crm/crm-rms/"}, Shape::List, {}, false, true, "id", {}, [] {
            return outcomeOf<QList<QVariantMap>>(VendorService::fetchRMs(), mapIds());
        }};
    c << Call{
        "LMS sales persons",
        {"/crm/lms-sales-persons/"},
        Shape::List,
        {},
        false,
        true,
        "id",
        {},
        [] { return outcomeOf<QList<QVariantMap>>(VendorService::fetchSalesPersons(), mapIds()); }};
    // The reply is unpacked by hand because its value is a list of typed payments, and
    // crmOutcome() collects ids only from raw JSON objects. The fields are copied in the same way
    // as there, except for the count, which stays -1.
    c << Call{"payments", {"/crm/payments/"}, Shape::List, {}, false, true, "id", {}, [] {
                  Outcome o;
                  const auto reply =
                      await(PaymentService::fetchPayments(PaymentService::PaymentFilters{}));
                  o.ok = reply.ok;
                  o.message = reply.error;
                  // The id of a payment is optional. A payment without one adds an empty text, so
                  // it stays visible in the list of a failure message and is not silently lost.
                  for (const SharePayment &p : reply.value)
                      o.ids << (p.id ? QString::number(*p.id) : QString());
                  return o;
              }};
    // The second of three reads of the payments path: typed payments above, the unparsed body
    // here, and the list by status below. A change in how one of them treats a bad answer does not
    // carry over to the others.
    c << Call{"payments body", {"/crm/payments/"}, Shape::Body, {}, false, false, "id", {}, [] {
                  return crmOutcome(
                      PaymentService::fetchPaymentsBody(PaymentService::PaymentFilters{}));
              }};
    list("company banks", "/crm/company-banks/",
         [] { return PaymentService::fetchCompanyBanks(); });
    object("payment entities", "/crm/entities/", [] { return PaymentService::fetchEntities(); });
    list("payments by status", "/crm/payments/",
         [] { return PaymentAdminService::fetchPayments(QStringLiteral("PENDING")); });
    list("approved share sales", "/crm/approved-share-sales/",
         [] { return PaymentAdminService::fetchApprovedShareSales(); });
    list("approved share purchases", "/crm/approved-share-purchases/",
         [] { return PaymentAdminService::fetchApprovedSharePurchases(); });

    // ---- Tasks and forms
    c << Call{"task assignable users",
              {"/tasks/assignable-users/"},
              Shape::ListUnder,
              "results",
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"name", "Meena"}};
              },
              [] {
                  // The result type has its own names for the kept people and the count, so none
                  // of the shared readers fits and both are copied by hand. Leaving out the count
                  // would keep it at -1 and silently weaken the row.
                  return outcomeOf<AssignableUsers>(TaskService::assignableUsers(),
                                                    [](const AssignableUsers &a, Outcome &o) {
                                                        for (const AssignableUser &p : a.people)
                                                            o.ids << QString::number(p.id);
                                                        o.skipped = a.skipped;
                                                    });
              }};
    // Three lists of form submissions share one result type, so one helper covers them. It is a
    // full record row: the default item is sent, and a bad entry has to be dropped and counted.
    const auto submissions = [&c](const QString &name, const QString &route,
                                  std::function<QCoro::Task<FormSubmissionList>()> run) {
        c << Call{name, {route}, Shape::List, {}, true, true, "id", {}, [run] {
                      return outcomeOf<FormSubmissionList>(
                          run(), [](const FormSubmissionList &list, Outcome &o) {
                              for (const FormSubmission &f : list.items)
                                  o.ids << QString::number(f.id);
                              o.skipped = list.skipped;
                          });
                  }};
    };
    submissions("my form submissions", "/forms/submissions/",
                [] { return FormsService::fetchMySubmissions(); });
    submissions("form queue", "/forms/submissions/queue/",
                [] { return FormsService::fetchQueue(); });
    submissions("all form submissions", "/forms/submissions/all/",
                [] { return FormsService::fetchAll(); });
    // The id is sent twice, as the id and inside the slug. The reader below takes it back from the
    // slug, so the slugs are t1 and t2 for the good items and tabc for the unreadable one.
    c << Call{"form templates",
              {"/forms/templates/"},
              Shape::List,
              {},
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"slug", "t" + idText(id)}, {"name", "Leave"}};
              },
              [] {
                  return outcomeOf<FormTemplateList>(FormsService::fetchTemplates(),
                                                     [](const FormTemplateList &list, Outcome &o) {
                                                         // Dropping the first character undoes the letter
                                                         // added when the item was built: "t1" gives "1". If
                                                         // the template with the unreadable id were kept,
                                                         // "abc" would appear in the list and the comparison
                                                         // would fail.
                                                         for (const FormTemplate &t : list.items)
                                                             o.ids << t.slug.mid(1);
                                                         o.skipped = list.skipped;
                                                     });
              }};

    // ---- Org chart, positions and login access
    c << Call{"org chart", {"/auth/org/chart/"}, Shape::Object, {}, false, false, "id", {}, [] {
                  // The chart is handed on as one object. Its nested content is not checked, so a
                  // bad entry deep inside it is outside what this row can show.
                  return outcomeOf<QJsonObject>(OrgService::fetchChart(), nothing<QJsonObject>());
              }};
    c << Call{"org people", {"/auth/org/people/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QJsonArray>(OrgService::fetchPeople(), arrayIds());
              }};
    c << Call{"org ladder", {"/auth/org/ladder/"}, Shape::Object, {}, false, false, "id", {}, [] {
                  return outcomeOf<QJsonObject>(OrgService::fetchLadder(), nothing<QJsonObject>());
              }};
    // The person whose options are read is part of the path, below the path of the people list in
    // the row before the ladder.
    c << Call{"manager options",
              {"/auth/org/people/5/manager-options/"},
              Shape::List,
              {},
              false,
              true,
              "id",
              {},
              [] { return outcomeOf<QJsonArray>(OrgService::fetchManagerOptions(5), arrayIds()); }};
    c << Call{"team report", {"/crm/reports/team/"}, Shape::Object, {}, false, false, "id", {}, [] {
                  return outcomeOf<QJsonObject>(OrgService::fetchTeamReport("leads"),
                                                nothing<QJsonObject>());
              }};
    c << Call{
        "login access", {"/auth/login-access/"}, Shape::Object, {}, false, false, "id", {}, [] {
            return outcomeOf<LoginAccessData>(LoginAccessService::fetch(),
                                              nothing<LoginAccessData>());
        }};
    // This path begins with the path of the previous row. The two calls have different result
    // types, so each gets its own row even though they belong to one service.
    c << Call{"login access insights",
              {"/auth/login-access/insights/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<AccessInsights>(LoginAccessService::insights(),
                                                   nothing<AccessInsights>());
              }};

    // ---- LMS reads not above
    c << Call{"dashboard calendar",
              {"/dashboard/calendar/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<QJsonObject>(DashboardCalendarService::fetchCalendar(12, 2026),
                                                nothing<QJsonObject>());
              }};
    // Takes records as a parameter because the lists read this way follow two rules. None of them
    // gives a count, so even the strict rows are judged on ids alone, through the -1 that stays in
    // the outcome.
    const auto objectList = [&c](const QString &name, const QString &route, bool records,
                                 std::function<QCoro::Task<QList<QJsonObject>>()> run) {
        c << Call{
            name, {route}, Shape::List,
            {},   records, true,
            "id", {},      [run] { return outcomeOf<QList<QJsonObject>>(run(), objectIds()); }};
    };
    objectList("leads to hand over", "/leads/departed-handover/", true,
               [] { return LeadsService::fetchDepartedHandover(); });
    objectList("LMS assignees", "/lms-assignees/", true,
               [] { return LeadsService::fetchLmsAssignees(); });
    objectList("TLs", "/tls/", true, [] { return LeadsService::fetchTLs(); });
    // The one list of this group that is not required to drop an entry without a readable id. It
    // gets eight answers where its neighbours get nine.
    objectList("a lead's follow-ups", "/lead-followups/41/", false,
               [] { return LeadsService::fetchFollowUps(41); });
    objectList("onboarded associates", "/crm/reonboard/associates/", true,
               [] { return LeadsService::fetchOnboardedAssociates(); });
    objectList("target assignees", "/targets/assignees/", true,
               [] { return TargetService::fetchAssignees(); });
    c << Call{"lost leads", {"/leads/lost/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return outcomeOf<json::ListResult<Lead>>(LeadsService::fetchLostLeads(),
                                                           resultIds<Lead>());
              }};
    // Here records is true but itemColumns is false, and the second flag wins: applies() asks for
    // itemColumns before it looks at records. Only the answers as a whole are tested, seven in
    // all.
    c << Call{"lead timeline",
              {"/lead-detail/41/"},
              Shape::ListUnder,
              "timeline",
              true,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<QList<LeadTimelineEntry>>(LeadsService::fetchLeadTimeline(41),
                                                             nothing<QList<LeadTimelineEntry>>());
              }};
    // The same path is read again further down by the call for a closed campaign. Both build the
    // same type but through different functions, so a repair to one does not cover the other.
    c << Call{
        "campaign detail", {"/leads/campaigns/5/"}, Shape::Object, {}, false, false, "id", {}, [] {
            return outcomeOf<CampaignDetail>(CampaignService::fetchCampaignDetail(5),
                                             nothing<CampaignDetail>());
        }};
    c << Call{"campaign people",
              {"/leads/campaigns/people/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<CampaignPeople>(CampaignService::fetchPeople(),
                                                   nothing<CampaignPeople>());
              }};
    // The result is optional, and the row does not tell an empty one from a filled one. For the
    // good answer it is enough that the call returned; for a bad one returning nothing is not
    // accepted, the call has to fail.
    c << Call{"recovery case", {"/recovery/41/"}, Shape::Object, {}, false, false, "id", {}, [] {
                  return outcomeOf<std::optional<RecoveryCase>>(
                      RecoveryService::fetchCase(41), nothing<std::optional<RecoveryCase>>());
              }};
    c << Call{"unlisted case form",
              {"/unlisted-case/41/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<UnlistedCaseForm>(UnlistedCaseService::fetch(41),
                                                     nothing<UnlistedCaseForm>());
              }};
    c << Call{"lead insights", {"/leads/insights/"}, Shape::Object, {}, false, false, "id", {}, [] {
                  return outcomeOf<LeadInsights>(LeadInsightsService::fetch(InsightsQuery{}),
                                                 nothing<LeadInsights>());
              }};
    // This call names a lead; a later row reads the same path without one. The path in the table
    // has no lead id in it, so the row does not check how the lead is sent.
    c << Call{"a lead's follow-up dashboard",
              {"/followups/dashboard/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<FollowUpDashboard>(FollowUpService::fetchDetailedFollowUps(41),
                                                      nothing<FollowUpDashboard>());
              }};
    // The same form as the helper for customers, but for calls that return a JSON object. The
    // return type is fixed in the std::function, so a call with another result type does not
    // compile here.
    const auto lmsObject = [&c](const QString &name, const QString &route,
                                std::function<QCoro::Task<QJsonObject>()> run) {
        c << Call{
            name, {route}, Shape::Object,
            {},   false,   false,
            "id", {},      [run] { return outcomeOf<QJsonObject>(run(), nothing<QJsonObject>()); }};
    };
    lmsObject("pipeline breakdown", "/pipeline/",
              [] { return DashboardService::fetchPipelineBreakdown(); });
    lmsObject("daily quote", "/dashboard/quote-of-the-day/",
              [] { return DashboardService::fetchDailyQuote(); });
    lmsObject("dashboard pipeline", "/dashboard/pipeline/",
              [] { return PipelineService::fetchPipeline(); });
    // Shares its path with the LMS client onboarding row of the customer service. Two services
    // read the same record, and each has its own handling of a bad answer.
    lmsObject("onboarding detail", "/lms/client/5/",
              [] { return DashboardService::fetchOnboardingDetail(5, QStringLiteral("CLIENT")); });
    // Unlike the mail thread, a folder row has records false, so the unreadable id is not sent.
    // The rows are raw objects inside a larger result, and only their ids are taken out.
    c << Call{"mail inbox",
              {"/mailbox/inbox/"},
              Shape::List,
              {},
              false,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"subject", "Folio"}, {"body", "Hello"}};
              },
              [] {
                  return outcomeOf<MailList>(
                      MailService::fetchFolder(MailService::Folder::inbox, MailFilters{}),
                      [](const MailList &list, Outcome &o) {
                          for (const QJsonObject &row : list.rows)
                              o.ids << idText(row.value(QStringLiteral("id")));
                      });
              }};

    // ---- CRM reads not above
    list("CRM roles", "/crm/roles/", [] { return CRM::fetchRoles(); });
    list("share purchases", "/crm/share-purchases/", [] { return CRM::fetchSharePurchases(); });
    // A body row gets three answers. Garbage is not among them: the text would be handed on as it
    // came and could not be told from a real body at this point.
    c << Call{"share purchases body",
              {"/crm/share-purchases/"},
              Shape::Body,
              {},
              false,
              false,
              "id",
              {},
              [] { return crmOutcome(CRM::fetchSharePurchasesBody()); }};
    list("deleted purchases", "/crm/share-purchases/deleted/",
         [] { return CRM::fetchDeletedPurchases(); });
    list("purchase payments", "/crm/share-purchases/5/payments/",
         [] { return CRM::fetchPurchasePayments(5); });
    list("purchase products", "/crm/share-purchases/products/",
         [] { return CRM::fetchPurchaseProducts(); });
    object("vendor TDS preview", "/crm/vendor-tds-preview/",
           [] { return CRM::fetchVendorTdsPreview(5, "2026-12-28", "10", "100", {}, "DEDUCT"); });
    object("notification briefing", "/crm/notifications/briefing/",
           [] { return CRM::fetchNotificationBriefing(QStringLiteral("CRM")); });
    list("share sales", "/crm/share-sales/", [] { return CRM::fetchShareSales(); });
    c << Call{
        "share sales body", {"/crm/share-sales/"}, Shape::Body, {}, false, false, "id", {}, [] {
            return crmOutcome(CRM::fetchShareSalesBody());
        }};
    object("sale invoice", "/crm/share-sales/5/invoice/", [] { return CRM::fetchSaleInvoice(5); });
    list("signed deal note check", "/crm/signed-deal-note-check/",
         [] { return CRM::fetchSignedDealNoteCheck(); });
    list("sale clients", "/crm/sale-clients/", [] { return CRM::searchSaleClients("asha"); });
    list("sale batches", "/crm/stock/batches/sale/", [] { return CRM::fetchSaleBatches(5); });
    list("sale products", "/crm/share-sales/products/", [] { return CRM::fetchSaleProducts(); });
    list("sales persons", "/crm/crm-users-dropdown/", [] { return CRM::fetchSalesPersons(); });
    list("sale payments", "/crm/share-sales/5/payments/", [] { return CRM::fetchSalePayments(5); });
    list("transfer shares", "/crm/transfer-shares/", [] { return CRM::fetchTransferShares(); });
    list("pending receivables", "/crm/reports/pending-receivables/",
         [] { return CRM::fetchPendingReceivables(); });
    list("margin report", "/crm/reports/margin/", [] { return CRM::fetchMarginReport(); });
    c << Call{"margin report body",
              {"/crm/reports/margin/"},
              Shape::Body,
              {},
              false,
              false,
              "id",
              {},
              [] { return crmOutcome(CRM::fetchMarginReportBody()); }};
    object("approval queue", "/crm/approvals/queue/", [] { return CRM::fetchApprovalQueue({}); });
    list("approval people", "/crm/approvals/people/", [] { return CRM::fetchApprovalPeople(); });
    object("approval report", "/crm/approvals/report/",
           [] { return CRM::fetchApprovalReport({}); });
    object("edit requests", "/crm/edit-requests/",
           [] { return CRM::fetchEditRequests({}, {}, QStringLiteral("PENDING")); });
    object("edit request", "/crm/edit-requests/5/", [] { return CRM::fetchEditRequest(5); });
    list("onboarding approvals", "/admin/onboarding-approvals/",
         [] { return CRM::fetchOnboardingApprovals(); });
    // The second reader of this path. It goes through the CRM client, which reports failure in its
    // reply, so the two rows also cover the two styles of reporting for the same server answer.
    list("LMS onboarding list", "/lms/onboarding-list/",
         [] { return CRM::fetchLMSOnboardingList(); });
    list("onboarding approved", "/lms/onboarding-approved/",
         [] { return CRM::fetchOnboardingApproved(); });
    object("CRM stats", "/crm/stats/", [] { return CRM::fetchStats(); });
    list("batch stock", "/crm/stock/batches/", [] { return CRM::fetchBatchStock(); });
    c << Call{
        "batch stock body", {"/crm/stock/batches/"}, Shape::Body, {}, false, false, "id", {}, [] {
            return crmOutcome(CRM::fetchBatchStockBody());
        }};
    list("allocations", "/crm/allocations/", [] { return CRM::fetchAllocations(); });
    object("stamp pending", "/crm/stamp/pending/", [] { return CRM::fetchStampPending(); });
    object("TDS pending", "/crm/tds/pending/", [] { return CRM::fetchTdsPending(); });
    object("client TDS report", "/crm/tds/client-report/",
           [] { return CRM::fetchClientTdsReport(); });
    object("journal open balances", "/crm/journal/open-balances/",
           [] { return CRM::fetchJournalOpenBalances({}, {}, {}, {}, {}); });
    // Written out because the helper for CRM lists only makes bare lists, while this answer keeps
    // its parties under a key. The reader is still crmOutcome(), so a refused answer has to come
    // back as a reply that is not ok.
    c << Call{"statement parties",
              {"/crm/statement-parties/"},
              Shape::ListUnder,
              "parties",
              false,
              true,
              "id",
              {},
              [] { return crmOutcome(CRM::fetchStatementParties(QStringLiteral("client"))); }};
    object("bank book banks", "/crm/reports/bank-book/banks/",
           [] { return CRM::fetchBankBookBanks({}, {}, {}); });
    list("bank book parties", "/crm/reports/bank-book/parties/",
         [] { return CRM::fetchBankBookParties("1", "client"); });
    list("pending receivable detail", "/crm/reports/pending-receivable/detail/",
         [] { return CRM::fetchPendingReceivableDetail(5, {}); });
    // This detail read uses the path of the summary, whereas the receivable detail just above has
    // a path of its own. A prefix copied from one to the other would leave the call without its
    // prepared answer.
    list("pending payable detail", "/crm/reports/pending-payable/",
         [] { return CRM::fetchPendingPayableDetail(5, {}); });
    list("BA payable detail", "/crm/reports/ba-payable/",
         [] { return CRM::fetchBAPayableDetail(5, {}); });
    list("delivery transactions", "/crm/delivery-transactions/",
         [] { return CRM::fetchDeliveryTransactions(); });
    list("receipt transactions", "/crm/receipt-transactions/",
         [] { return CRM::fetchReceiptTransactions(); });

    // ---- Further reads of the same clients
    list("CRM notifications", "/crm/notifications/",
         [] { return CRM::fetchNotifications(QStringLiteral("CRM")); });
    list("notification settings", "/crm/notification-settings/",
         [] { return CRM::fetchNotificationSettings(); });
    list("CRM users", "/crm/users/", [] { return CRM::fetchCRMUsers(); });
    list("purchase vendors", "/crm/share-purchases/vendors/",
         [] { return CRM::fetchPurchaseVendors(); });
    list("deleted sales", "/crm/share-sales/deleted/", [] { return CRM::fetchDeletedSales(); });
    object("sale detail", "/crm/share-sales/5/", [] { return CRM::fetchSaleDetail(5); });
    object("journal meta", "/crm/journal/meta/", [] { return CRM::fetchJournalMeta(); });
    // The item carries a status and two times besides its id, so a good answer looks like a real
    // meeting. The call returns a plain list, and the unreadable id must be dropped though no
    // count says so.
    c << Call{"party meetings", {"/crm/meetings/"}, Shape::List, {}, true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id},
                                     {"title", "Review"},
                                     {"status", "SCHEDULED"},
                                     {"scheduled_datetime", "2026-12-28T10:30:00+05:30"},
                                     {"created_at", "2026-12-20T09:00:00+05:30"}};
              },
              [] {
                  return outcomeOf<QList<CrmMeeting>>(
                      CrmMeetingsService::fetchMeetings(3, QStringLiteral("client")),
                      recordIds<CrmMeeting>());
              }};
    c << Call{"party profile", {"/crm/parties/client/3/profile/"}, Shape::Object, {}, false,
              false, "id", {}, [] {
                  return outcomeOf<CrmPartyProfile>(
                      CrmMeetingsService::fetchPartyProfile(QStringLiteral("client"), 3),
                      nothing<CrmPartyProfile>());
              }};
    c << Call{"meetings month", {"/lms/meetings-dashboard/"}, Shape::Object, {}, false, false,
              "id", {}, [] {
                  return outcomeOf<MeetingsDashboard>(MeetingsDashboardService::fetch(2026, 12),
                                                      nothing<MeetingsDashboard>());
              }};
    // Reads typed targets from the path for the whole team. Only the answers as a whole are tried,
    // seven of them; what happens to a single bad target is covered for the call that reads one's
    // own targets, not for this one.
    c << Call{"team targets", {"/targets/"}, Shape::List, {}, true, false, "id",
              [](const QJsonValue &id) { return QJsonObject{{"id", id}, {"assignee", 3}}; }, [] {
                  return outcomeOf<QList<LmsTarget>>(TargetService::fetchTargets(2026, 12),
                                                     recordIds<LmsTarget>());
              }};
    c << Call{"LMS KPIs", {"/dashboard/kpis/"}, Shape::Object, {}, false, false, "id", {}, [] {
                  return outcomeOf<QJsonObject>(DashboardService::fetchKPIs(),
                                                nothing<QJsonObject>());
              }};
    c << Call{"LMS insights", {"/dashboard/lms-insights/"}, Shape::Object, {}, false, false, "id",
              {}, [] {
                  return outcomeOf<QJsonObject>(
                      DashboardService::fetchLmsInsights(QStringLiteral("month")),
                      nothing<QJsonObject>());
              }};
    c << Call{"whatsapp features", {"/whatsapp/features/admin/"}, Shape::Object, {}, false, false,
              "id", {}, [] {
                  return outcomeOf<WaAdminData>(WhatsAppControlService::fetchAdmin(),
                                                nothing<WaAdminData>());
              }};
    c << Call{"whatsapp broadcast", {"/whatsapp/broadcasts/5/"}, Shape::Object, {}, false, false,
              "id", {}, [] {
                  return outcomeOf<wa_broadcast::Broadcast>(
                      wa_broadcast::BroadcastService::get(5), nothing<wa_broadcast::Broadcast>());
              }};
    // Without an argument the call asks for everybody's follow-ups. It is kept apart from the row
    // for one lead because the two may take different ways through the service.
    c << Call{"follow-up dashboard", {"/followups/dashboard/"}, Shape::Object, {}, false, false,
              "id", {}, [] {
                  return outcomeOf<FollowUpDashboard>(FollowUpService::fetchDetailedFollowUps(),
                                                      nothing<FollowUpDashboard>());
              }};
    c << Call{"lead campaigns", {"/leads/campaigns/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return outcomeOf<json::ListResult<Campaign>>(CampaignService::fetchCampaigns(),
                                                               resultIds<Campaign>());
              }};
    c << Call{"leads", {"/leads/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return outcomeOf<json::ListResult<Lead>>(LeadsService::fetchLeads(),
                                                           resultIds<Lead>());
              }};
    // One bad item fails these two lists by their own rule; only the answers as a whole count.
    c << Call{"a lead's meeting list", {"/lead-meetings/41/"}, Shape::List, {}, true, false, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id},
                                     {"title", "Visit"},
                                     {"meeting_type", "OFFLINE"},
                                     {"status", "SCHEDULED"},
                                     {"scheduled_datetime", "2026-12-28T05:00:00Z"}};
              },
              [] {
                  // With itemColumns false the reader's ids are not compared, so it is the success
                  // of the call that counts. The item still has to be a complete meeting, or the
                  // good answer itself would risk being refused.
                  return outcomeOf<QList<Meeting>>(MeetingService::fetchMeetings(41),
                                                   recordIds<Meeting>());
              }};
    // The item fills in the length, the number, the kind of call, the time and the address of the
    // sound file, so that a failure of the good answer cannot be blamed on a field left out by the
    // test.
    c << Call{"call recordings", {"/call-recordings/"}, Shape::List, {}, true, false, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id},
                                     {"duration_seconds", 65},
                                     {"phone_number", "+91 98765 43210"},
                                     {"call_type", "INCOMING"},
                                     {"call_datetime", "2026-12-28T10:30:00+05:30"},
                                     {"audio_url", "/media/calls/1.mp3"},
                                     {"status", "NEW"}};
              },
              [] {
                  return outcomeOf<QList<CallRecording>>(CallRecordingService::fetchRecordings(),
                                                         recordIds<CallRecording>());
              }};

    // ---- CRM meetings: the reads not above
    const auto meetingsObject = [&c](const QString &name, const QString &route, auto run,
                                     std::function<QJsonObject(const QJsonValue &)> item = {}) {
        using T = std::decay_t<decltype(await(run()))>;
        // run is a template parameter here because each call returns a task of its own type. That
        // type is worked out from what await(run()) would give; inside decltype the expression is
        // not evaluated, so no request is sent while the table is being built.
        c << Call{name, {route}, Shape::Object,
                  {},   false,   false,
                  "id", item,    [run] { return outcomeOf<T>(run(), nothing<T>()); }};
    };
    using M = CrmMeetingsService;
    meetingsObject("CRM meeting page", "/crm/meetings/",
                   [] { return M::fetchMeetingPage(CrmMeetingQuery{}); });
    // With an item function the good answer is that item with id 5, in place of the general object
    // with rows and a count. A reader that insists on a title, a status or times needs this.
    meetingsObject(
        "CRM meeting", "/crm/meetings/5/", [] { return M::fetchMeeting(5); },
        [](const QJsonValue &id) {
            return QJsonObject{{"id", id},
                               {"title", "Review"},
                               {"status", "SCHEDULED"},
                               {"scheduled_datetime", "2026-12-28T10:30:00+05:30"},
                               {"created_at", "2026-12-20T09:00:00+05:30"}};
        });
    meetingsObject("meeting employee options", "/crm/meetings/employee-options/",
                   [] { return M::fetchEmployeeOptions(); });
    meetingsObject(
        "meeting campaign", "/crm/meeting-campaigns/5/", [] { return M::fetchCampaign(5); },
        [](const QJsonValue &id) {
            return QJsonObject{{"id", id}, {"name", "Q4 visits"}};
        });
    meetingsObject("campaign party counts", "/crm/meetings-followups/directory/campaigns/",
                   [] { return M::fetchCampaignPartyCounts(std::nullopt, {}); });
    meetingsObject("party directory", "/crm/meetings-followups/directory/",
                   [] { return M::fetchDirectory(CrmDirectoryQuery{}); });
    // The counts are grouped by party kind and there is no id in the answer, so the argument is
    // ignored. Both calls below read this one path, one for the total and one by type, and share
    // the same answer.
    const auto gaps = [](const QJsonValue &) {
        return QJsonObject{{"client", QJsonObject{{"no_meeting", 2}, {"no_followup", 1}}}};
    };
    meetingsObject(
        "gap counts", "/crm/meetings-followups/gaps/",
        [] { return M::fetchGapCounts(std::nullopt); }, gaps);
    meetingsObject(
        "gap counts by type", "/crm/meetings-followups/gaps/",
        [] { return M::fetchGapCountsByType({}); }, gaps);
    meetingsObject("meetings dashboard", "/crm/meetings-followups/dashboard/",
                   [] { return M::fetchDashboard(std::nullopt); });
    // The field asked for and the field in the answer are both mobile. They have to agree, since
    // an answer without the requested field would not be a good one for this call.
    meetingsObject(
        "party contact", "/crm/parties/client/3/contact/",
        [] { return M::fetchPartyContact(QStringLiteral("client"), 3, QStringLiteral("mobile")); },
        [](const QJsonValue &) {
            return QJsonObject{{"mobile", "+91 98765 43210"}};
        });
    meetingsObject("contact view report", "/crm/reports/contact-views/",
                   [] { return M::fetchContactViewReport(CrmContactViewQuery{}); });
    // The entries have no id of their own, only a field and a time. Both item flags are therefore
    // false: there is nothing by which a kept entry could be recognised, so the row tests the
    // answer as a whole.
    c << Call{
        "contact view log",
        {"/crm/reports/contact-views/log/"},
        Shape::ListUnder,
        "views",
        false,
        false,
        "id",
        [](const QJsonValue &) {
            return QJsonObject{{"field", "mobile"}, {"viewed_at", "2026-12-28T10:30:00+05:30"}};
        },
        [] {
            return outcomeOf<QList<CrmContactViewTap>>(
                M::fetchContactViewLog(CrmContactViewLogQuery{}),
                nothing<QList<CrmContactViewTap>>());
        }};
    meetingsObject("meetings briefing", "/crm/meetings-followups/ai-briefing/",
                   [] { return M::fetchBriefing(false); });
    meetingsObject("meetings report preview", "/crm/meetings-followups/report/",
                   [] { return M::fetchReportPreview({}); });

    // ---- Vendor look-ups: lists of texts
    const auto textList = [&c](const QString &name, const QString &route,
                               std::function<QCoro::Task<QStringList>()> run) {
        // The row is first built as a local and appended at the end, because texts comes after run
        // in the struct and is set by name. The good answer is the list "1", "2", and the result
        // is taken over as the ids without any conversion.
        Call t{name, {route}, Shape::List, {}, false, true, "id", {}, [run] {
                   return outcomeOf<QStringList>(
                       run(), [](const QStringList &l, Outcome &o) { o.ids = l; });
               }};
        // Has to be set before the row is appended, since the list stores a copy. Without it the
        // items would be objects, and the good answer would already be of the wrong kind for a
        // reader of texts.
        t.texts = true;
        c << t;
    };
    textList("bank branches", "/crm/banks/branches/",
             [] { return VendorService::fetchBranches(QStringLiteral("SBI")); });
    textList("states", "/crm/geo/states/", [] { return VendorService::fetchStates(); });
    textList("districts", "/crm/geo/districts/",
             [] { return VendorService::fetchDistricts(QStringLiteral("Kerala")); });
    textList("pincodes", "/crm/geo/pincodes/",
             [] { return VendorService::fetchPincodes(QStringLiteral("Kochi")); });
    // A look-up that returns one text out of an object. It must fail when the object cannot be
    // read: an empty code returned as a success would be the sort of result this row rules out.
    c << Call{"IFSC look-up",
              {"/crm/banks/ifsc/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              [](const QJsonValue &) {
                  return QJsonObject{{"ifsc", "SBIN0000001"}};
              },
              [] {
                  return outcomeOf<QString>(
                      VendorService::fetchIFSC(QStringLiteral("SBI"), QStringLiteral("Kochi")),
                      nothing<QString>());
              }};

    // ---- Single reads of covered services
    c << Call{
        "task detail",
        {"/tasks/tasks/5/"},
        Shape::Object,
        {},
        false,
        false,
        "id",
        [](const QJsonValue &id) {
            // The id given is 5, the same as in the path and in the call, so the answer describes
            // the task that was asked for.
            return QJsonObject{{"id", id}, {"title", "Call the registrar"}, {"status", "PENDING"}};
        },
        [] { return outcomeOf<TaskItem>(TaskService::detail(5), nothing<TaskItem>()); }};
    // This template is addressed by its slug and not by a number. The slug in the path, in the
    // call and in the answer is the same word.
    c << Call{"form template",
              {"/forms/templates/leave/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"slug", "leave"}, {"name", "Leave"}};
              },
              [] {
                  return outcomeOf<FormTemplate>(
                      FormsService::fetchTemplate(QStringLiteral("leave")),
                      nothing<FormTemplate>());
              }};
    c << Call{"form submission",
              {"/forms/submissions/5/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<FormSubmission>(FormsService::fetchSubmission(5),
                                                   nothing<FormSubmission>());
              }};
    c << Call{"closed campaign detail",
              {"/leads/campaigns/5/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<CampaignDetail>(CampaignService::fetchDetail(5, true),
                                                   nothing<CampaignDetail>());
              }};
    // The answer is a list of roles, but the result is the codes of one of them. The role asked
    // for is 1, which is the id of the first item sent, so the good answer contains it. The texts
    // returned are permission codes and not ids, hence no item answers and no ids to compare.
    c << Call{"role permission codes",
              {"/auth/roles/"},
              Shape::List,
              {},
              false,
              false,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"permissions", QJsonArray{"leads.view"}}};
              },
              [] {
                  return outcomeOf<QStringList>(
                      HierarchyService::fetchRolePermissionCodes(1, QStringLiteral("CRM")),
                      nothing<QStringList>());
              }};
    // The number is put together from two reads, and both get the general object with its count of
    // 1. The total is not checked; what matters is that a bad answer makes the call fail and does
    // not turn into a count of 0.
    c << Call{
        "client count",
        {"/crm/clients/", "/crm/associate-clients/"},
        Shape::Object,
        {},
        false,
        false,
        "id",
        {},
        [] { return outcomeOf<qint64>(ClientService::fetchClientCount(), nothing<qint64>()); }};
    // The result is a single value in a reply, so crmOutcome() copies only ok and the message. A
    // total that cannot be read must not come back as an ok reply.
    c << Call{"pending payable total",
              {"/crm/reports/pending-payable/total/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] { return crmOutcome(CRM::fetchPendingPayableTotal()); }};
    c << Call{"pending receivable total",
              {"/crm/reports/pending-receivable/total/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] { return crmOutcome(CRM::fetchPendingReceivableTotal()); }};
    // Counts every entry of the list, a malformed one included.
    c << Call{"vendor count", {"/crm/crm-vendors/"}, Shape::List, {}, false, false, "id", {}, [] {
                  // No ids can be collected from a number, and the item answers are switched off:
                  // an entry that is malformed is still counted, so the rule about dropping it has
                  // no meaning for this call.
                  return crmOutcome(CRM::fetchVendorCount());
              }};

    // ---- WhatsApp: templates, inbox, automation, quick texts and bot flows
    // A template without a whole-number id fails the whole answer by the template's own rule;
    // a rule or a flow whose id is of the wrong kind fails its read the same way, while an
    // entry that is no object is skipped.
    c << Call{"meta templates",
              {"/whatsapp/meta-templates/"},
              Shape::ListUnder,
              "templates",
              true,
              false,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id},
                                     {"name", "welcome"},
                                     {"language", "en"},
                                     {"body", "Hello {{1}}"},
                                     {"status", "APPROVED"}};
              },
              [] {
                  // The kept ids are read although the item answers are off. They are not
                  // compared, so this reader only matters if the row is one day given the item
                  // answers.
                  return outcomeOf<MetaTemplateList>(MetaTemplateService::list(),
                                                     [](const MetaTemplateList &l, Outcome &o) {
                                                         for (const MetaTemplate &t : l.templates)
                                                             o.ids << QString::number(t.id);
                                                     });
              }};
    // A conversation is named by its phone, so the item function writes the id there as text and
    // the reader takes it from there. The unreadable id is not tried, since "abc" is as much a
    // text as "1" is; the malformed entry is.
    c << Call{"whatsapp inbox",
              {"/whatsapp/inbox/"},
              Shape::ListUnder,
              "conversations",
              false,
              true,
              "phone",
              [](const QJsonValue &id) {
                  return QJsonObject{{"phone", idText(id)}, {"display_name", "Asha"}};
              },
              [] {
                  return outcomeOf<WaInbox>(WhatsAppInboxService::fetchInboxFull(),
                                            [](const WaInbox &in, Outcome &o) {
                                                for (const WaConversation &c : in.conversations)
                                                    o.ids << c.phone;
                                                o.skipped = in.skipped;
                                            });
              }};
    // The number of messages left out is not taken from the result, so the count stays -1. The
    // strict comparison of ids still applies: a message with an unreadable id must not be in the
    // thread.
    c << Call{"whatsapp thread",
              {"/whatsapp/thread/"},
              Shape::ListUnder,
              "messages",
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{
                      {"id", id}, {"direction", "IN"}, {"message", "Hello"}, {"status", "READ"}};
              },
              [] {
                  return outcomeOf<WaThread>(
                      WhatsAppInboxService::fetchThreadFull(QStringLiteral("+919876543210")),
                      [](const WaThread &t, Outcome &o) {
                          for (const WaMessage &m : t.messages)
                              o.ids << QString::number(m.id);
                      });
              }};
    // This result has separate counts, and the one for users is copied. The next row reads the
    // same path through another call that returns only the people, so there the ids alone are
    // compared.
    c << Call{"whatsapp assignable users",
              {"/whatsapp/assignable-users/"},
              Shape::ListUnder,
              "users",
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"username", "asha"}, {"name", "Asha"}};
              },
              [] {
                  return outcomeOf<WaAssignable>(WhatsAppInboxService::fetchAssignable(),
                                                 [](const WaAssignable &a, Outcome &o) {
                                                     for (const WaAssignee &p : a.users)
                                                         o.ids << QString::number(p.id);
                                                     o.skipped = a.usersSkipped;
                                                 });
              }};
    c << Call{"whatsapp team users",
              {"/whatsapp/assignable-users/"},
              Shape::ListUnder,
              "users",
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"username", "asha"}, {"name", "Asha"}};
              },
              [] {
                  return outcomeOf<QList<WaAssignee>>(WhatsAppInboxService::fetchUsersUnderTl(3),
                                                      recordIds<WaAssignee>());
              }};
    // records is false, so the unreadable id is not sent to this list. A malformed entry is, and
    // it must be skipped with both good rules kept.
    c << Call{"whatsapp auto-replies",
              {"/whatsapp/auto-replies/"},
              Shape::ListUnder,
              "rules",
              false,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{
                      {"id", id}, {"name", "Hours"}, {"keywords", "open"}, {"reply", "9 to 6"}};
              },
              [] {
                  return outcomeOf<WaAutomation>(WaAutomationService::automation(),
                                                 [](const WaAutomation &a, Outcome &o) {
                                                     // The id of a rule is optional. A rule without one
                                                     // is written as 0, which is neither 1 nor 2 and so
                                                     // cannot pass for one of the good items.
                                                     for (const AutoReplyRule &r : a.rules)
                                                         o.ids << QString::number(r.id.value_or(0));
                                                 });
              }};
    // Never throws: a failed check says so in its result.
    c << Call{
        "whatsapp feature keys",
        {"/whatsapp/features/mine/"},
        Shape::Object,
        {},
        false,
        false,
        "id",
        [](const QJsonValue &) {
            return QJsonObject{{"features", QJsonArray{QJsonObject{{"key", "core_media_send"}}}}};
        },
        [] {
            // The result is turned into an Outcome by hand because failure is a flag in it and not
            // an exception. The last two values, no ids and -1, make the sweep treat it like any
            // other single object.
            const WaFeatureKeys keys = await(WhatsAppInboxService::myFeatureKeys());
            return Outcome{!keys.failed, keys.error, {}, -1};
        }};
    c << Call{
        "whatsapp ad sources", {"/whatsapp/ads/"}, Shape::Object, {}, false, false, "id", {}, [] {
            return outcomeOf<QJsonObject>(WaAutomationService::adSources(30),
                                          nothing<QJsonObject>());
        }};
    c << Call{"whatsapp insights",
              {"/whatsapp/insights/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<QJsonObject>(WaAutomationService::insights(30),
                                                nothing<QJsonObject>());
              }};
    // The path starts with whatsapp-templates and not with whatsapp followed by a slash, so it is
    // not covered by the prefix of the other rows in this group. The braces in the content are
    // placeholder text.
    c << Call{"whatsapp quick texts",
              {"/whatsapp-templates/"},
              Shape::List,
              {},
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"name", "Hi"}, {"content", "Hello {{name}}"}};
              },
              [] {
                  return countedOutcome<WhatsAppTemplate>(
                      [](int *skipped) { return WhatsAppTemplateService::fetch(skipped); },
                      recordIds<WhatsAppTemplate>());
              }};
    // A flow is sent with an empty list of steps, so nothing below the flow itself can fail. As
    // with the auto-replies, the unreadable id is left out and only a malformed entry is tried.
    c << Call{"bot flows",
              {"/whatsapp/bot/flows/"},
              Shape::ListUnder,
              "flows",
              false,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"name", "Welcome"}, {"steps", QJsonArray{}}};
              },
              [] {
                  return outcomeOf<BotFlowList>(BotFlowService::list(),
                                                [](const BotFlowList &l, Outcome &o) {
                                                    // The same stand-by value as for the rules: a flow
                                                    // whose optional id is empty reads as 0 and would
                                                    // show up in the ids without matching a good one.
                                                    for (const BotFlow &f : l.flows)
                                                        o.ids << QString::number(f.id.value_or(0));
                                                });
              }};
    // ---- Physical share sale
    using PS = PhysicalShareSaleService;
    // For calls of the share sale service that return one JSON object. The routes passed in are
    // mostly built from the base path below, so they already carry the whole path after /api.
    const auto saleObject = [&c](const QString &name, const QString &route,
                                 std::function<QCoro::Task<QJsonObject>()> run) {
        c << Call{
            name, {route}, Shape::Object,
            {},   false,   false,
            "id", {},      [run] { return outcomeOf<QJsonObject>(run(), nothing<QJsonObject>()); }};
    };
    // records defaults to true, so a list is held to the strict rule unless the row says
    // otherwise. These calls give no count, so the check rests on the ids: 1, 2 and nothing else.
    const auto saleList = [&c](const QString &name, const QString &route,
                               std::function<QCoro::Task<QList<QJsonObject>>()> run,
                               bool records = true) {
        c << Call{
            name, {route}, Shape::List,
            {},   records, true,
            "id", {},      [run] { return outcomeOf<QList<QJsonObject>>(run(), objectIds()); }};
    };
    // Ends in a slash, and the parts added to it do not begin with one. Keep it that way, since
    // the paths are joined as plain text and a doubled or lost slash would give a prefix that does
    // not match the request.
    const QString sales = QStringLiteral("/crm/physical-share-sales/");
    saleObject("share sale options", sales + "options/", [] { return PS::fetchOptions(); });
    saleList("share sale organisations", "/auth/organisations/",
             [] { return PS::fetchOrganisations(); });
    // Two calls use this path, one naming the sale by its number and the other by the text of its
    // agreement. How they are told apart lies outside the prefix, so the rows test only the
    // reading of the answer.
    saleObject("share sale sheet", sales + "by-agreement/", [] { return PS::fetchSheet(5); });
    saleObject("share sale by agreement", sales + "by-agreement/",
               [] { return PS::fetchByAgreement(QStringLiteral("AG-1")); });
    saleList("share sale clients", sales + "clients/",
             [] { return PS::searchClients(QStringLiteral("asha")); });
    // The last argument turns records off: the companies are not required to have an id that can
    // be read, so an entry such as "abc" is not sent. A malformed entry still must not cost the
    // good ones.
    saleList(
        "share sale companies", sales + "companies/",
        [] { return PS::searchCompanies(QStringLiteral("tata")); }, false);
    saleObject("share sale company price", sales + "company-price/",
               [] { return PS::fetchCompanyPrice(QStringLiteral("Tata")); });
    saleObject("share sale case options", sales + "case-payment/options/",
               [] { return PS::fetchCaseOptions(); });
    saleObject("share sale case", sales + "5/case-payment/", [] { return PS::fetchCase(5); });
    saleObject("share sale case from agreement", sales + "5/case-payment/agreement/",
               [] { return PS::fetchCaseFromAgreement(5); });
    saleObject("share sale approval options", sales + "approval-options/",
               [] { return PS::fetchApprovalOptions(); });
    // An approvers answer that is no list reads as none by its own rule.
    Call approvers{
        "share sale approvers", {sales + "approvers/"}, Shape::List, {}, true, true, "id", {}, [] {
            // The strict record check applies to the approvers as to the other lists of this
            // service; only the rule for an answer that is no list is different, and it is set on
            // the next line after the row is built.
            return outcomeOf<QList<QJsonObject>>(PS::fetchApprovers(), objectIds());
        }};
    // Takes out two of the nine answers and leaves seven. Broken JSON stays in, so the leniency
    // covers only an answer that can be parsed and turns out not to be a list.
    approvers.noListIsNone = true;
    c << approvers;
    // Sale approvals and document approvals have the same result type, so one helper makes both
    // rows. The list is under results, and the item carries a sale id of 9, different from any id
    // used for the approval, so a reader that picked the wrong field would give 9 and fail.
    const auto approvals = [&c](const QString &name, const QString &route,
                                std::function<QCoro::Task<RecoveryApprovalList>()> run) {
        const auto row = [](const QJsonValue &id) {
            return QJsonObject{{"id", id}, {"sale_id", 9}, {"status", "PENDING"}};
        };
        c << Call{name, {route}, Shape::ListUnder, "results", true, true, "id", row, [run] {
                      return outcomeOf<RecoveryApprovalList>(
                          run(), [](const RecoveryApprovalList &l, Outcome &o) {
                              for (const QJsonObject &row : l.rows)
                                  o.ids << idText(row.value(QStringLiteral("id")));
                              o.skipped = l.skipped;
                          });
                  }};
    };
    approvals("share sale approvals", sales + "approvals/",
              [] { return PS::fetchApprovals(QStringLiteral("PENDING")); });
    approvals("share document approvals", "/crm/physical-share-attachments/approvals/",
              [] { return PS::fetchDocumentApprovals(QStringLiteral("PENDING")); });
    // The shortest of the paths that begin with this sale. Other rows read further down the same
    // path, but since each row registers only its own route this one does not catch their
    // requests.
    saleObject("share sale deal", sales + "5/", [] { return PS::fetchDeal(5); });
    // The three filters leave the first and the last open and fix the status. The counter is the
    // final argument, as in the other calls that report skipped rows through a pointer.
    c << Call{"share sale report", {sales + "report/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return countedOutcome<QJsonObject>(
                      [](int *skipped) {
                          return PS::fetchReport(std::nullopt, QStringLiteral("APPROVED"),
                                                 std::nullopt, skipped);
                      },
                      objectIds());
              }};

    // ---- Reversal previews, IEPF, products, associate logins, the menu and the lead briefing
    c << Call{"payment reversal preview",
              {"/crm/payments/5/reverse/preview/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<ReversalImpact>(PaymentReversalService::preview(5),
                                                   nothing<ReversalImpact>());
              }};
    // One service handles both kinds of deal, and the text given with the id chooses the path:
    // SALE reads under share-sales, PURCHASE under share-purchases. Two rows are needed to see
    // both paths answered.
    c << Call{"sale reversal preview",
              {"/crm/share-sales/5/reverse/preview/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<DealReversalImpact>(DealReversalService::preview(5, "SALE"),
                                                       nothing<DealReversalImpact>());
              }};
    c << Call{"purchase reversal preview",
              {"/crm/share-purchases/5/reverse/preview/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<DealReversalImpact>(DealReversalService::preview(5, "PURCHASE"),
                                                       nothing<DealReversalImpact>());
              }};
    // A result that is no object fails the page by its own rule.
    c << Call{"IEPF page",
              {"/brevanta-partner/list/"},
              Shape::ListUnder,
              "results",
              false,
              false,
              "id",
              {},
              [] {
                  // A whole page is read in one go and a bad result fails all of it, so no item
                  // answers are sent. The wrong shape is a bare list, which has no results key.
                  return outcomeOf<IepfPage>(IepfService::fetchPage(IepfQuery{}, 1, {}),
                                             nothing<IepfPage>());
              }};
    c << Call{"IEPF upload progress",
              {"/brevanta-partner/upload-progress/5/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              [](const QJsonValue &) {
                  return QJsonObject{{"status", "running"}};
              },
              [] {
                  return outcomeOf<IepfProgress>(IepfService::progress(5, {}),
                                                 nothing<IepfProgress>());
              }};
    // These are variant maps like many customer lists, but here records is true: a product whose
    // id cannot be read has to be left out, and mapIds() shows it if it was not. The item includes
    // the two codes by which products are known besides the id.
    c << Call{
        "products",
        {"/crm/products/"},
        Shape::List,
        {},
        true,
        true,
        "id",
        [](const QJsonValue &id) {
            return QJsonObject{{"id", id}, {"isin", "INE000A01010"}, {"short_name", "ABC"}};
        },
        [] { return outcomeOf<QList<QVariantMap>>(ProductService::fetchProducts(), mapIds()); }};
    c << Call{"associate credentials",
              {"/crm/associate-credentials/"},
              Shape::List,
              {},
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"ba_code", "BA1"}, {"name", "Asha"}};
              },
              [] {
                  return outcomeOf<QList<AssociateCredential>>(AssociateCredentialService::fetch(),
                                                               recordIds<AssociateCredential>());
              }};
    // The menu is handed on as the server sent it, so a malformed entry may remain in the array.
    // The row makes sure only that it does not take the good entries with it.
    c << Call{"menu", {"/auth/menu/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QJsonArray>(MenuService::fetchMenu(), arrayIds());
              }};
    c << Call{
        "lead briefing", {"/leads/ai/insights/"}, Shape::Object, {}, false, false, "id", {}, [] {
            return outcomeOf<LeadAiInsights>(LeadAiService::insights(), nothing<LeadAiInsights>());
        }};

    // ---- Recovery case tracking
    const auto trackingObject = [&c](const QString &name, const QString &route,
                                     std::function<QCoro::Task<QJsonObject>()> run) {
        // The same form as the helper for share sales, for the services that follow a recovery
        // case. Only success, failure and the message are judged.
        c << Call{
            name, {route}, Shape::Object,
            {},   false,   false,
            "id", {},      [run] { return outcomeOf<QJsonObject>(run(), nothing<QJsonObject>()); }};
    };
    // Here run takes the counter as its argument, so it can be given to countedOutcome() as it is.
    // These lists are the strict kind with a count, and get all nine answers.
    const auto trackingList = [&c](const QString &name, const QString &route,
                                   std::function<QCoro::Task<QList<QJsonObject>>(int *)> run) {
        c << Call{name, {route}, Shape::List,
                  {},   true,    true,
                  "id", {},      [run] { return countedOutcome<QJsonObject>(run, objectIds()); }};
    };
    // The three base paths end in a slash and the parts added to them do not start with one, as
    // with the share sale path above. The rows for one service differ only in what follows.
    const QString attachments = QStringLiteral("/crm/physical-share-attachments/");
    const QString couriers = QStringLiteral("/crm/physical-share-couriers/");
    const QString statuses = QStringLiteral("/crm/physical-share-status-updates/");
    trackingObject("attachment options", attachments + "options/",
                   [] { return AttachDocumentsService::fetchOptions(); });
    trackingObject("attachment", attachments + "5/",
                   [] { return AttachDocumentsService::fetch(5); });
    trackingList("attachment report", attachments + "report/",
                 [](int *skipped) { return AttachDocumentsService::fetchReport(skipped); });
    trackingObject("courier options", couriers + "options/",
                   [] { return CourierEntryService::fetchOptions(); });
    trackingObject("courier entry", couriers + "5/", [] { return CourierEntryService::fetch(5); });
    // No deal is named, so all entries are read. The other test calls the same function with a
    // deal id, where an id of 0 or below must stop it; leaving the deal out altogether is allowed.
    trackingList("courier entries", couriers + "list/", [](int *skipped) {
        return CourierEntryService::fetchList(std::nullopt, {}, skipped);
    });
    trackingObject("sign-ups", "/crm/physical-share-signups/",
                   [] { return SignUpListService::fetch(); });
    trackingObject("status update options", statuses + "options/",
                   [] { return StatusUpdateService::fetchOptions(); });
    trackingObject("status update", statuses + "5/", [] { return StatusUpdateService::fetch(5); });
    // The deal is given by id and by number. The path uses the id, which is why only that part is
    // repeated in the route.
    trackingObject("status update deal", statuses + "deals/5/",
                   [] { return StatusUpdateService::fetchDeal(5, QStringLiteral("D-5")); });
    trackingList("status updates", statuses + "list/",
                 [](int *skipped) { return StatusUpdateService::fetchList(skipped); });

    // ---- Users and sign-in reads
    c << Call{"reporting people",
              {"/auth/create-user/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              [](const QJsonValue &) {
                  // The answer names the current user and an empty list of people. An empty list
                  // is a valid answer and has to succeed, which is a different matter from an
                  // empty body.
                  return QJsonObject{{"me", 3}, {"people", QJsonArray{}}};
              },
              [] {
                  return outcomeOf<QJsonObject>(CreateUserService::fetchReportingPeople(),
                                                nothing<QJsonObject>());
              }};
    // One of several reads of the roles path. This one returns raw objects for the create-user
    // screen; others take the permission codes of a role or hand on the array itself.
    c << Call{"create-user roles", {"/auth/roles/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QList<QJsonObject>>(CreateUserService::fetchRoles("CRM"),
                                                       objectIds());
              }};
    // The create-user screen leaves out and counts the entries without a readable id itself.
    c << Call{"create-user organisations",
              {"/auth/organisations/"},
              Shape::List,
              {},
              false,
              true,
              "id",
              {},
              [] {
                  return outcomeOf<QList<QJsonObject>>(CreateUserService::fetchOrganisations(),
                                                       objectIds());
              }};
    c << Call{"create-user organisation people",
              {"/auth/organisations/5/"},
              Shape::ListUnder,
              "users",
              false,
              true,
              "id",
              {},
              [] {
                  return outcomeOf<QJsonArray>(CreateUserService::fetchOrganisationUsers(5),
                                               arrayIds());
              }};
    // The directory gives its people and the number left out in one result, so both are copied.
    // The default item is enough for a person here: an id and a name.
    c << Call{"impersonation people",
              {"/auth/impersonate/users/"},
              Shape::ListUnder,
              "users",
              true,
              true,
              "id",
              {},
              [] {
                  return outcomeOf<ImpersonationDirectory>(
                      ImpersonationService::fetchUsers(),
                      [](const ImpersonationDirectory &d, Outcome &o) {
                          for (const ImpersonationUser &u : d.users)
                              o.ids << QString::number(u.id);
                          o.skipped = d.skipped;
                      });
              }};
    // The entries of the history are not identified by id in this test, so both item flags are off
    // and the list is judged as a whole.
    c << Call{"impersonation history",
              {"/auth/impersonate/history/"},
              Shape::List,
              {},
              false,
              false,
              "id",
              {},
              [] {
                  return outcomeOf<QList<ImpersonationEntry>>(ImpersonationService::history(),
                                                              nothing<QList<ImpersonationEntry>>());
              }};
    c << Call{"managed users",
              {"/auth/users-management/"},
              Shape::List,
              {},
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"username", "asha"}, {"email", "a@x.in"}};
              },
              [] {
                  // The service is an object here and not a set of static functions. The temporary
                  // lives until the end of the full expression, so it is still there while
                  // outcomeOf() waits for the answer.
                  return outcomeOf<UserList>(UserManagementService().getUsers(),
                                             [](const UserList &l, Outcome &o) {
                                                 for (const UserManagementModel &u : l.users)
                                                     o.ids << QString::number(u.id);
                                                 o.skipped = l.skipped;
                                             });
              }};
    c << Call{
        "managed user",
        {"/auth/users-management/5/"},
        Shape::Object,
        {},
        false,
        false,
        "id",
        [](const QJsonValue &id) {
            // The id sits inside the user object, one level down, with the choices for the form
            // beside it. This is the layout the page expects, and the general object with rows and
            // a count does not have it.
            return QJsonObject{{"user", QJsonObject{{"id", id}}}, {"dropdowns", QJsonObject{}}};
        },
        [] {
            return outcomeOf<QJsonObject>(UserManagementService().getUserDetails(5),
                                          nothing<QJsonObject>());
        }};
    // The team keeps every object by its own rule; its list form leaves out unreadable ids.
    c << Call{"team", {"/auth/team/"}, Shape::List, {}, false, true, "id", {}, [] {
                  // Compare with the next row, which reads the same path. This form may keep the
                  // malformed entry, so records is false; the list form returns a count and must
                  // give exactly 1, 2 with one left out.
                  return outcomeOf<QList<QJsonObject>>(UserService::fetchTeam(), objectIds());
              }};
    c << Call{"team list", {"/auth/team/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return outcomeOf<json::ListResult<QJsonObject>>(
                      UserService::fetchTeamList(),
                      [](const json::ListResult<QJsonObject> &r, Outcome &o) {
                          for (const QJsonObject &m : r.items)
                              o.ids << idText(m.value(QStringLiteral("id")));
                          o.skipped = r.skipped;
                      });
              }};
    // Used by the two e-mail lists. The count in the result is left alone on purpose of the row's
    // flags: with records false the sweep would not compare it.
    const auto handedOn = [](const json::ListResult<QJsonObject> &r, Outcome &o) {
        for (const QJsonObject &m : r.items)
            o.ids << idText(m.value(QStringLiteral("id")));
    };
    c << Call{"e-mail requests",
              {"/auth/email/requests/"},
              Shape::List,
              {},
              false,
              true,
              "id",
              {},
              [handedOn] {
                  return outcomeOf<json::ListResult<QJsonObject>>(
                      AccountService::listEmailRequests(), handedOn);
              }};
    c << Call{"e-mail logins",
              {"/auth/email/manage/"},
              Shape::List,
              {},
              false,
              true,
              "id",
              {},
              [handedOn] {
                  return outcomeOf<json::ListResult<QJsonObject>>(AccountService::listEmailManage(),
                                                                  handedOn);
              }};
    c << Call{
        "my CRM roles", {"/auth/my-crm-roles/"}, Shape::Object, {}, false, false, "id", {}, [] {
            return outcomeOf<QJsonObject>(RoleService::fetchMyCrmRoles(), nothing<QJsonObject>());
        }};
    c << Call{"portal roles", {"/auth/roles/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QJsonArray>(RoleService::fetchRoles("CRM"), arrayIds());
              }};
    c << Call{
        "permission catalogue", {"/auth/permissions/"}, Shape::List, {}, false, true, "id", {}, [] {
            return outcomeOf<QJsonArray>(RoleService::fetchPermissions("CRM"), arrayIds());
        }};
    c << Call{"scope models", {"/auth/scope-models/"}, Shape::List, {}, false, true, "id", {}, [] {
                  return outcomeOf<QJsonArray>(RoleService::fetchScopeModels(), arrayIds());
              }};
    // A list of texts under a key, so both the key and the texts flag are needed. The row is kept
    // in a variable for that flag, which follows run and cannot be given in this short form.
    Call scopeFields{"scope fields",
                     {"/auth/scope-fields/"},
                     Shape::ListUnder,
                     "fields",
                     false,
                     true,
                     "id",
                     {},
                     [] {
                         return outcomeOf<QStringList>(
                             RoleService::fetchScopeFields(QStringLiteral("lead")),
                             [](const QStringList &l, Outcome &o) { o.ids = l; });
                     }};
    // Set before the append below, which copies the row. The malformed entry then is an object
    // among texts, and "1" and "2" have to survive it.
    scopeFields.texts = true;
    c << scopeFields;
    c << Call{
        "role data scopes",
        {"/auth/roles/5/data-scopes/"},
        Shape::List,
        {},
        false,
        true,
        "id",
        {},
        [] { return outcomeOf<QJsonArray>(RoleService::fetchRoleDataScopes(5), arrayIds()); }};

    // A single flow has a different failure rule from the list: there is no other item to keep, so
    // anything unreadable fails the call.
    c << Call{"bot flow",
              {"/whatsapp/bot/flows/5/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"name", "Welcome"}, {"steps", QJsonArray{}}};
              },
              [] { return outcomeOf<BotFlow>(BotFlowService::get(5), nothing<BotFlow>()); }};

    // ---- AI answers, the profile photo and the reads not above
    // A POST read: only the verb differs from a GET row.
    const auto posted = [](Call call) {
        // The row comes in by value, so the caller's object is not changed; the altered copy is
        // returned. Wrapping a row in this helper has to be the last step, because flags set on
        // the original afterwards would not reach the copy.
        call.method = "POST";
        return call;
    };
    // The text to be parsed goes out in the request and the answer holds the fields found in it.
    // Only the reading is tested: the draft is not compared with the answer.
    c << posted(Call{"lead AI fill",
                     {"/leads/ai/parse/"},
                     Shape::Object,
                     {},
                     false,
                     false,
                     "id",
                     [](const QJsonValue &) {
                         return QJsonObject{{"name", "Asha"}, {"phone", "9876543210"}};
                     },
                     [] {
                         return outcomeOf<LeadAiDraft>(LeadAiService::parse("Asha 9876543210"),
                                                       nothing<LeadAiDraft>());
                     }});
    // The picture is made by photoFile() when the row is run and not when the table is built, so
    // listing the rows does not touch the disk. The good answer names the stored photo under the
    // key the call reads.
    c << posted(Call{
        "profile photo upload",
        {"/auth/profile-photo/"},
        Shape::Object,
        {},
        false,
        false,
        "id",
        [](const QJsonValue &) {
            return QJsonObject{{"profile_photo", "/media/photos/me.png"}};
        },
        [] { return outcomeOf<QString>(AccountPhoto::upload(photoFile()), nothing<QString>()); }});
    // Replies are texts and the result also says how many were skipped. records is false, so that
    // count is recorded but not compared; both good replies must come through.
    Call replies{"whatsapp AI replies",
                 {"/whatsapp/ai/suggest-reply/"},
                 Shape::ListUnder,
                 "replies",
                 false,
                 true,
                 "id",
                 {},
                 [] {
                     return outcomeOf<WaReplySuggestions>(
                         WhatsAppInboxService::suggestReplies(QStringLiteral("+919876543210")),
                         [](const WaReplySuggestions &s, Outcome &o) {
                             o.ids = s.replies;
                             o.skipped = s.skipped;
                         });
                 }};
    // Comes before posted(), which takes a copy of the row. The other way round, the copy in the
    // table would still send objects.
    replies.texts = true;
    c << posted(replies);
    // The POST version of the helper read() below, with the result type worked out from the call
    // in the same way. It suits AI answers that are one object; lists of suggestions are written
    // out, since they need a key and the texts flag.
    const auto aiRead = [&c, posted](const QString &name, const QString &route, auto run,
                                     std::function<QJsonObject(const QJsonValue &)> item = {}) {
        using T = std::decay_t<decltype(await(run()))>;
        c << posted(Call{name, {route}, Shape::Object, {}, false, false, "id", item, [run] {
                             return outcomeOf<T>(run(), nothing<T>());
                         }});
    };
    aiRead("whatsapp AI summary", "/whatsapp/ai/summary/",
           [] { return WhatsAppInboxService::summary(QStringLiteral("+919876543210")); });
    // The draft is one level down, with the engine that wrote it beside it. An item function is
    // needed because the general object has no draft in it.
    aiRead(
        "whatsapp AI template draft", "/whatsapp/ai/draft-template/",
        [] { return MetaTemplateService::aiDraft("Diwali offer", "MARKETING", "en"); },
        [](const QJsonValue &) {
            return QJsonObject{{"draft", QJsonObject{{"body", "Happy Diwali"}}}, {"engine", "ai"}};
        });
    // The flow comes at the top level of this answer, unlike the template draft above, which is
    // wrapped. Its empty list of steps keeps the row to the flow itself.
    aiRead(
        "whatsapp AI bot flow", "/whatsapp/bot/ai-flow/",
        [] { return BotFlowService::aiFlow(QStringLiteral("Greet and ask the folio"), false); },
        [](const QJsonValue &) {
            return QJsonObject{{"name", "Welcome"}, {"steps", QJsonArray{}}, {"engine", "ai"}};
        });
    aiRead("whatsapp AI reply test", "/whatsapp/auto-replies/test/",
           [] { return WaAutomationService::testReply(QStringLiteral("open?"), true); });
    aiRead("whatsapp AI question", "/whatsapp/features/ask/",
           [] { return WhatsAppControlService::ask(QStringLiteral("Who sends the most?")); });
    aiRead("whatsapp AI feature guide", "/whatsapp/features/explain/", [] {
        return WhatsAppControlService::explain(QStringLiteral("core_media_send"), "en", false);
    });
    // The same function and path appear again below with false as the last argument. With true the
    // report is asked for by POST, with false by GET, so the verb of each row has to follow that
    // argument.
    aiRead("whatsapp AI usage report", "/whatsapp/features/report/",
           [] { return WhatsAppControlService::report(QStringLiteral("en"), true); });
    // The plain GET helper for the rows that remain. Like aiRead() it finds the result type by
    // itself, and an item function can be given when the general object would not be a good answer
    // for the call.
    const auto read = [&c](const QString &name, const QString &route, auto run,
                           std::function<QJsonObject(const QJsonValue &)> item = {}) {
        using T = std::decay_t<decltype(await(run()))>;
        c << Call{name, {route}, Shape::Object,
                  {},   false,   false,
                  "id", item,    [run] { return outcomeOf<T>(run(), nothing<T>()); }};
    };
    read("whatsapp usage report", "/whatsapp/features/report/",
         [] { return WhatsAppControlService::report(QStringLiteral("en"), false); });
    read("whatsapp person access", "/whatsapp/features/person/5/",
         [] { return WhatsAppControlService::personAccess(5); });
    read(
        "whatsapp chat link", "/whatsapp/chat-link/",
        [] { return WaAutomationService::chatLink(QStringLiteral("Hello")); },
        [](const QJsonValue &) {
            return QJsonObject{{"link", "https://wa.me/919876543210?text=Hello"}};
        });
    read("whatsapp broadcast options", "/whatsapp/broadcasts/options/",
         [] { return wa_broadcast::BroadcastService::options(); });
    // The phone is set to the text of the id and the reader takes the phone back, so a kept
    // recipient with the unreadable id would appear as "abc". The count is copied too, which makes
    // this a full record row.
    c << Call{"whatsapp broadcast recipients",
              {"/whatsapp/broadcasts/5/recipients/"},
              Shape::ListUnder,
              "recipients",
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"phone", idText(id)}, {"status", "SENT"}};
              },
              [] {
                  return outcomeOf<wa_broadcast::RecipientPage>(
                      wa_broadcast::BroadcastService::recipients(5, {}, 0, {}),
                      [](const wa_broadcast::RecipientPage &p, Outcome &o) {
                          for (const wa_broadcast::RecipientRow &r : p.rows)
                              o.ids << r.phone;
                          o.skipped = p.skipped;
                      });
              }};
    read("task summary", "/tasks/summary/", [] { return TaskService::summary(); });
    read(
        "task AI digest", "/tasks/ai/digest/", [] { return TaskService::aiDigest(); },
        [](const QJsonValue &) {
            return QJsonObject{{"digest", "Two tasks are due today."}};
        });
    c << Call{
        "tasks",
        {"/tasks/tasks/"},
        Shape::ListUnder,
        "results",
        true,
        true,
        "id",
        [](const QJsonValue &id) {
            return QJsonObject{{"id", id}, {"title", "Call the registrar"}, {"status", "PENDING"}};
        },
        [] {
            // The list comes with other values in one answer object, so the tasks and the count
            // are taken out by hand. A task with an unreadable id must be missing from the result
            // and counted once.
            return outcomeOf<TaskListAnswer>(TaskService::list(QStringLiteral("received")),
                                             [](const TaskListAnswer &a, Outcome &o) {
                                                 for (const TaskItem &t : a.tasks)
                                                     o.ids << QString::number(t.id);
                                                 o.skipped = a.skipped;
                                             });
        }};
    read("form meta", "/forms/meta/", [] { return FormsService::meta(); });
    // A ticket whose id is of the wrong kind fails the whole list by the support list's rule.
    Call tickets{
        "support tickets",
        {"/support/tickets/"},
        Shape::ListUnder,
        "results",
        true,
        true,
        "id",
        [](const QJsonValue &id) {
            return QJsonObject{{"id", id}, {"subject", "Cannot export"}, {"status", "open"}};
        },
        [] {
            return outcomeOf<SupportList>(SupportService::list({}, {}, {}, false, {}),
                                          [](const SupportList &l, Outcome &o) {
                                              for (const SupportTicket &t : l.tickets)
                                                  o.ids << QString::number(t.id);
                                          });
        }};
    // Changes one expectation out of nine. With "abc" as the id of a ticket the call has to fail
    // and say why; with a plain text among the tickets it still has to return 1, 2.
    tickets.badIdFails = true;
    c << tickets;
    read("support ticket", "/support/tickets/5/", [] { return SupportService::detail(5); });
    read("support meta", "/support/meta/", [] { return SupportService::meta(); });
    read("activity summary", "/auth/activity/summary/",
         [] { return ActivityRecorderService::summary(); });
    // Filters are passed with their defaults, so the whole feed is read. Rows and count are in one
    // result, and the strict check applies to both.
    c << Call{"activity feed",
              {"/auth/activity/feed/"},
              Shape::ListUnder,
              "rows",
              true,
              true,
              "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"username", "asha"}, {"action", "login"}};
              },
              [] {
                  return outcomeOf<ActivityPage>(ActivityRecorderService::feed(ActivityFilters{}),
                                                 [](const ActivityPage &p, Outcome &o) {
                                                     for (const ActivityRow &r : p.rows)
                                                         o.ids << QString::number(r.id);
                                                     o.skipped = p.skipped;
                                                 });
              }};
    read(
        "assistant profile", "/ai/profile/", [] { return AssistantService::profile(); },
        [](const QJsonValue &) {
            return QJsonObject{{"profile", QJsonObject{{"name", "Asha"}}}};
        });
    read(
        "assistant conversation", "/ai/conversations/5/",
        [] { return AssistantService::conversation(5); },
        [](const QJsonValue &) {
            return QJsonObject{{"title", "Leave"}, {"messages", QJsonArray{}}};
        });
    // The first argument is left empty and the counter comes last. The default item is sent, so a
    // conversation has to be readable from an id and a name alone.
    c << Call{"assistant conversations",
              {"/ai/conversations/"},
              Shape::ListUnder,
              "conversations",
              true,
              true,
              "id",
              {},
              [] {
                  return countedOutcome<AiConversationSummary>(
                      [](int *skipped) { return AssistantService::conversations({}, skipped); },
                      recordIds<AiConversationSummary>());
              }};
    c << Call{"assistant action log",
              {"/ai/actions/"},
              Shape::ListUnder,
              "actions",
              true,
              true,
              "id",
              {},
              [] {
                  return countedOutcome<AiAction>(
                      [](int *skipped) { return AssistantService::actionLog(skipped); },
                      recordIds<AiAction>());
              }};
    read("catalogue product usage", "/product-catalog/products/5/usage/",
         [] { return ProductCatalogService::usage(5); });
    // The client is not part of this path, so the row would not notice a wrong id. That an id of 0
    // or below is stopped is tested separately, in the list of actions.
    read("client transfer preview", "/clients/owner-transfer/",
         [] { return UserManagementService().getTransferPreview(5); });
    read(
        "onboarding drop-downs", "/dropdown-options/",
        [] { return ClientService::fetchDropdowns(); },
        [](const QJsonValue &) {
            return QJsonObject{{"states", QJsonArray{"Kerala", "Goa"}}};
        });
    read("salary breakup", "/hrms/salary-structures/breakup/",
         [] { return HrmsService::salaryBreakup(20000, 8000, 40000, true, false); });
    // Although an AI writes this summary, it is read by GET, unlike the parse and assist calls
    // that follow. What decides between read() and aiRead() is the verb, not who wrote the text.
    read(
        "task AI summary", "/tasks/tasks/5/ai-summary/", [] { return TaskService::aiSummary(5); },
        [](const QJsonValue &) {
            return QJsonObject{{"summary", "Waiting on the registrar."}};
        });
    aiRead("task AI parse", "/tasks/ai/parse/",
           [] { return TaskService::aiParse(QStringLiteral("Call Ravi tomorrow")); });
    aiRead("task AI assist", "/tasks/ai/assist/",
           [] { return TaskService::aiAssist(QStringLiteral("Call Ravi"), QString()); });
    // The steps are texts under a key and are read by POST, so this row needs all three: the list
    // shape with a key, the texts flag and the changed verb.
    Call steps{"task AI steps",
               {"/tasks/ai/subtasks/"},
               Shape::ListUnder,
               "steps",
               false,
               true,
               "id",
               {},
               [] {
                   return outcomeOf<QStringList>(
                       TaskService::aiSubtasks(QStringLiteral("Call Ravi"), QString()),
                       [](const QStringList &l, Outcome &o) { o.ids = l; });
               }};
    steps.texts = true;
    c << posted(steps);
    aiRead("meetings AI fill", "/crm/meetings-followups/ai-parse/", [] {
        return M::aiParse(QStringLiteral("Met Ravi at ten"), std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt);
    });
    aiRead("meetings AI question", "/crm/meetings-followups/ai-ask/",
           [] { return M::ask(QStringLiteral("Who is due a visit?")); });
    // Only the party is set in the request, and the other fields keep their defaults. The object
    // is made anew at each run, so no state passes from one answer to the next.
    aiRead("meetings AI message", "/crm/meetings-followups/ai-message/", [] {
        CrmAiMessageRequest request;
        request.partyId = 3;
        return M::aiMessage(request);
    });
    aiRead("meeting AI summary", "/crm/meetings/5/ai-summary/",
           [] { return M::aiSummary(5, QStringLiteral("Asked about the folio")); });
    // The same path serves two calls. By POST a new insight is made, as here, and an answer
    // without one is a failure; by GET the stored one is read, in the row after this, where its
    // absence is allowed.
    aiRead(
        "party AI insight", "/crm/parties/client/3/ai-insight/",
        [] { return M::readPartyInsight(QStringLiteral("client"), 3); },
        [](const QJsonValue &) {
            return QJsonObject{{"insight", QJsonObject{{"summary", "Warm"}}}};
        });
    // No insight yet (an answer without one) reads as none by its own rule.
    Call insight{"stored party insight",
                 {"/crm/parties/client/3/ai-insight/"},
                 Shape::Object,
                 {},
                 false,
                 false,
                 "id",
                 [](const QJsonValue &) {
                     return QJsonObject{{"insight", QJsonObject{{"summary", "Warm"}}}};
                 },
                 [] {
                     using T = std::optional<CrmPartyInsight>;
                     // The optional result is ignored by the reader, so a good answer only has to
                     // be accepted. Whether an insight was found is not looked at.
                     return outcomeOf<T>(M::fetchPartyInsight(QStringLiteral("client"), 3),
                                         nothing<T>());
                 }};
    // Takes null and the wrong shape out of this row, since neither holds an insight and the call
    // reads that as none yet. Five answers remain: good, garbage, truncated, html 500 and empty
    // 200.
    insight.noListIsNone = true;
    c << insight;
    c << Call{"emergency deal note check",
              {"/crm/emergency-deal-note/"},
              Shape::Object,
              {},
              false,
              false,
              "id",
              {},
              [] { return crmOutcome(CRM::canGenerateEmergencyDealNote()); }};
    // Returned by value with every closure inside it, so the rows do not depend on anything local
    // to this function.
    return c;
}

// ---- Actions that name a record in their path

// Whether an action reported success: it returned, or its reply says ok.
using IdAction = std::function<QCoro::Task<bool>(qint64 id)>;

// Turns any task into a yes or no: yes when it came back, no when it threw a standard exception.
// The task is a parameter by value because this is a coroutine: the parameter is moved into its
// frame and lives across the wait, while a reference could point at a temporary that is gone.
template <typename T> QCoro::Task<bool> returned(QCoro::Task<T> call)
{
    try {
        // A void result cannot be stored in a variable, so that case is split off at compile time
        // and only waited for.
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
        } else {
            // The content is not judged. An answer of false or an empty object counts as success
            // here, so a call that reports failure in its value needs answered() or replyOk()
            // instead.
            const T answer = co_await std::move(call);
            Q_UNUSED(answer);
        }
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

// An action that answers whether it was done.
QCoro::Task<bool> answered(QCoro::Task<bool> call)
{
    // For a call whose own bool says whether it was done. Passing it to returned() would count a
    // false as success, since that helper looks only at whether the task came back. An exception
    // is also taken as not done.
    try {
        co_return co_await std::move(call);
    } catch (const std::exception &) {
        co_return false;
    }
}

// For the calls that put failure into their reply. There is no try block, so an exception leaves
// this helper and is not turned into false.
template <typename Reply> QCoro::Task<bool> replyOk(QCoro::Task<Reply> call)
{
    const Reply reply = co_await std::move(call);
    co_return reply.ok;
}

// Every action that puts a record id into its request, with the other arguments set to plausible
// fixed values. Those must be acceptable to the call, because the row with a real id has to reach
// the server; a value refused for another reason would stop it. The test keeps only an index into
// this list, so the order must be the same at each build.
QList<QPair<QString, IdAction>> idActions()
{
    using H = HrmsService;
    using CRM = CRMService;
    // A fixed, valid time in UTC for the one action that needs one. It is captured by value, since
    // the actions outlive this function.
    const QDateTime at(QDate(2026, 12, 28), QTime(10, 30), QTimeZone::utc());
    // Each entry has to use the helper that fits its call: returned() for one that throws on
    // failure, replyOk() for one that answers with a reply, answered() for one that gives a bool.
    // With the wrong one, a refusal for id 0 could read as a success.
    return {
        // HRMS
        {"hrms updateTodo", [](qint64 id) { return returned(H::updateTodo(id, true)); }},
        {"hrms deleteTodo", [](qint64 id) { return returned(H::deleteTodo(id)); }},
        {"hrms cancelMissedCheckout",
         [](qint64 id) { return returned(H::cancelMissedCheckout(id)); }},
        {"hrms decideMissedCheckout",
         [](qint64 id) { return returned(H::decideMissedCheckout(id, true, "ok")); }},
        {"hrms updateAttendance", [](qint64 id) { return returned(H::updateAttendance(id, {})); }},
        {"hrms cancelLeaveRequest", [](qint64 id) { return returned(H::cancelLeaveRequest(id)); }},
        {"hrms decideLeaveRequest",
         [](qint64 id) { return returned(H::decideLeaveRequest(id, true, "ok")); }},
        {"hrms makeLeaveRequestPaid",
         [](qint64 id) { return returned(H::makeLeaveRequestPaid(id)); }},
        {"hrms overrideLeaveRequest",
         [](qint64 id) { return returned(H::overrideLeaveRequest(id, "APPROVED", "ok")); }},
        {"hrms reviseLeaveRequest",
         [](qint64 id) {
             // Only the request id varies. The two days are the same, which makes a one-day leave,
             // and the last argument is left at its default.
             return returned(
                 H::reviseLeaveRequest(id, "2026-12-28", "2026-12-28", "FULL", "1", {}));
         }},
        {"hrms cancelShortLeave", [](qint64 id) { return returned(H::cancelShortLeave(id)); }},
        {"hrms decideShortLeave",
         [](qint64 id) { return returned(H::decideShortLeave(id, false, "no")); }},
        {"hrms overrideShortLeave",
         [](qint64 id) { return returned(H::overrideShortLeave(id, "REJECTED", "no")); }},
        {"hrms updateHoliday",
         [](qint64 id) { return returned(H::updateHoliday(id, "Diwali", "2026-11-08", "")); }},
        {"hrms deleteHoliday", [](qint64 id) { return returned(H::deleteHoliday(id)); }},
        {"hrms updateJobPostingStatus",
         [](qint64 id) { return returned(H::updateJobPostingStatus(id, "CLOSED")); }},
        {"hrms deleteJobPosting", [](qint64 id) { return returned(H::deleteJobPosting(id)); }},
        {"hrms updateCandidate",
         [](qint64 id) { return returned(H::updateCandidate(id, "HIRED", "", "")); }},
        {"hrms setCandidateStage",
         [](qint64 id) { return returned(H::setCandidateStage(id, "INTERVIEW")); }},
        {"hrms updateInterview",
         [](qint64 id) { return returned(H::updateInterview(id, "CANCELLED")); }},
        {"hrms approveOnboarding", [](qint64 id) { return returned(H::approveOnboarding(id)); }},
        {"hrms rejectOnboarding",
         [](qint64 id) { return returned(H::rejectOnboarding(id, "no")); }},
        {"hrms reviseExit",
         [](qint64 id) { return returned(H::reviseExit(id, "2026-12-31", "EXTEND", "notice")); }},
        {"hrms finalizePayslip", [](qint64 id) { return returned(H::finalizePayslip(id)); }},
        {"hrms deletePayslipDeduction",
         [](qint64 id) { return returned(H::deletePayslipDeduction(id, 3)); }},
        {"hrms updateOrganisation",
         [](qint64 id) { return returned(H::updateOrganisation(id, "Norvane")); }},
        {"hrms deleteOrganisation",
         [](qint64 id) { return returned(H::deleteOrganisation(id, {})); }},
        {"hrms updateEmployee", [](qint64 id) { return returned(H::updateEmployee(id, {})); }},
        {"hrms deleteDepartment", [](qint64 id) { return returned(H::deleteDepartment(id)); }},
        {"hrms deleteDesignation", [](qint64 id) { return returned(H::deleteDesignation(id)); }},
        {"hrms deleteEmployeeDocument",
         [](qint64 id) { return returned(H::deleteEmployeeDocument(id)); }},
        {"hrms decideDocumentCorrection",
         [](qint64 id) { return returned(H::decideDocumentCorrection(id, true, "ok")); }},
        {"hrms cancelDocumentCorrection",
         [](qint64 id) { return returned(H::cancelDocumentCorrection(id)); }},
        {"hrms deleteCompanyDocument",
         [](qint64 id) { return returned(H::deleteCompanyDocument(id)); }},
        {"hrms deleteKraTemplate", [](qint64 id) { return returned(H::deleteKraTemplate(id)); }},
        {"hrms setSelfRating", [](qint64 id) { return returned(H::setSelfRating(id, 4)); }},
        {"hrms setManagerRating", [](qint64 id) { return returned(H::setManagerRating(id, 4)); }},
        {"hrms submitReview", [](qint64 id) { return returned(H::submitReview(id)); }},
        {"hrms acknowledgeReview", [](qint64 id) { return returned(H::acknowledgeReview(id)); }},
        {"hrms updatePip", [](qint64 id) { return returned(H::updatePip(id, {})); }},
        {"hrms issuePip", [](qint64 id) { return returned(H::issuePip(id)); }},
        {"hrms acknowledgePip", [](qint64 id) { return returned(H::acknowledgePip(id, "seen")); }},
        {"hrms extendPip",
         [](qint64 id) { return returned(H::extendPip(id, "2027-01-31", "more time")); }},
        {"hrms deletePip", [](qint64 id) { return returned(H::deletePip(id)); }},
        {"hrms submitReimbursement",
         [](qint64 id) { return returned(H::submitReimbursement(id)); }},
        {"hrms cancelReimbursement",
         [](qint64 id) { return returned(H::cancelReimbursement(id)); }},
        {"hrms decideReimbursement",
         [](qint64 id) { return returned(H::decideReimbursement(id, "REJECTED", "no")); }},
        {"hrms updateReimbursementAmount",
         [](qint64 id) { return returned(H::updateReimbursementAmount(id, 100.0, "cut")); }},
        {"hrms markReimbursementPaid",
         [](qint64 id) {
             return returned(H::markReimbursementPaid(id, "UTR1", "2026-12-28", "NEFT"));
         }},
        {"hrms deleteAsset", [](qint64 id) { return returned(H::deleteAsset(id)); }},
        {"hrms deleteAssetIncident",
         [](qint64 id) { return returned(H::deleteAssetIncident(id)); }},
        {"hrms cancelAssetRequest", [](qint64 id) { return returned(H::cancelAssetRequest(id)); }},
        {"hrms decideAssetRequest",
         [](qint64 id) {
             // The four empty arguments stand for what is filled in when a request is granted;
             // this decision is a refusal and leaves them open.
             return returned(H::decideAssetRequest(id, false, "no", {}, {}, {}, {}));
         }},
        {"hrms deleteAssetPolicy", [](qint64 id) { return returned(H::deleteAssetPolicy(id)); }},
        {"hrms updateTrainingProgram",
         [](qint64 id) { return returned(H::updateTrainingProgram(id, {})); }},
        {"hrms deleteTrainingProgram",
         [](qint64 id) { return returned(H::deleteTrainingProgram(id)); }},
        {"hrms cancelTrainingProgram",
         [](qint64 id) { return returned(H::cancelTrainingProgram(id, "rain")); }},
        {"hrms checkInTraining", [](qint64 id) { return returned(H::checkInTraining(id)); }},
        {"hrms deleteTrainingReport",
         [](qint64 id) { return returned(H::deleteTrainingReport(id)); }},
        {"hrms deleteLearningMaterial",
         [](qint64 id) { return returned(H::deleteLearningMaterial(id)); }},
        {"hrms updateEmployeeJson",
         [](qint64 id) { return returned(H::updateEmployeeJson(id, "{}")); }},
        // CRM
        {"crm markNotificationRead",
         [](qint64 id) { return replyOk(CRM::markNotificationRead(id)); }},
        {"crm markPurchaseReceived",
         [](qint64 id) { return replyOk(CRM::markPurchaseReceived(id, 10, "2026-12-28")); }},
        {"crm updateDeliveryStatus",
         [](qint64 id) { return replyOk(CRM::updateDeliveryStatus(id, "PENDING")); }},
        {"crm updatePendingBuyCharges",
         [](qint64 id) { return replyOk(CRM::updatePendingBuyCharges(id, "BUYER", "DEDUCT")); }},
        {"crm approvePurchase", [](qint64 id) { return replyOk(CRM::approvePurchase(id)); }},
        {"crm rejectPurchase", [](qint64 id) { return replyOk(CRM::rejectPurchase(id, "no")); }},
        {"crm deletePurchase", [](qint64 id) { return replyOk(CRM::deletePurchase(id)); }},
        {"crm restorePurchase", [](qint64 id) { return replyOk(CRM::restorePurchase(id)); }},
        {"crm permanentDeletePurchase",
         [](qint64 id) { return replyOk(CRM::permanentDeletePurchase(id)); }},
        {"crm approveSale", [](qint64 id) { return replyOk(CRM::approveSale(id)); }},
        {"crm rejectSale", [](qint64 id) { return replyOk(CRM::rejectSale(id, "no")); }},
        {"crm deleteSale", [](qint64 id) { return replyOk(CRM::deleteSale(id)); }},
        {"crm restoreSale", [](qint64 id) { return replyOk(CRM::restoreSale(id)); }},
        {"crm permanentDeleteSale",
         [](qint64 id) { return replyOk(CRM::permanentDeleteSale(id)); }},
        {"crm sendSaleInvoice",
         [](qint64 id) { return replyOk(CRM::sendSaleInvoice(id, "a@b.in")); }},
        {"crm updateSaleDeliveryStatus",
         [](qint64 id) { return replyOk(CRM::updateSaleDeliveryStatus(id, "PENDING")); }},
        {"crm verifySignedDealNote",
         [](qint64 id) { return replyOk(CRM::verifySignedDealNote(id)); }},
        {"crm approveJournalEntry",
         [](qint64 id) { return replyOk(CRM::approveJournalEntry(id, "ok")); }},
        {"crm rejectJournalEntry",
         [](qint64 id) { return replyOk(CRM::rejectJournalEntry(id, "no")); }},
        {"crm saveDeliveryTransactionId",
         [](qint64 id) { return replyOk(CRM::saveDeliveryTransactionId(id, "T1", {})); }},
        {"crm saveReceiptTransactionId",
         [](qint64 id) { return replyOk(CRM::saveReceiptTransactionId(id, "T1", {})); }},
        // LMS
        {"lms markSeen", [](qint64 id) { return returned(LeadsService::markSeen(id)); }},
        {"lms restoreLead", [](qint64 id) { return returned(LeadsService::restoreLead(id)); }},
        {"lms addNote", [](qint64 id) { return returned(LeadsService::addNote(id, "Called")); }},
        {"lms checkNumber",
         [](qint64 id) { return returned(LeadsService::checkNumber(id, "VALID")); }},
        {"lms logContactOutcome",
         [](qint64 id) { return returned(LeadsService::logContactOutcome(id, "NO_ANSWER")); }},
        {"lms makeAlternatePrimary",
         [](qint64 id) { return returned(LeadsService::makeAlternatePrimary(id)); }},
        {"lms claimLead", [](qint64 id) { return returned(LeadsService::claimLead(id)); }},
        {"lms renameCampaign",
         [](qint64 id) { return returned(CampaignService::renameCampaign(id, "Q4", "")); }},
        {"lms assignUser", [](qint64 id) { return returned(CampaignService::assignUser(id, 3)); }},
        {"lms unassignUser",
         [](qint64 id) { return returned(CampaignService::unassignUser(id, 3)); }},
        {"lms transferLead",
         [](qint64 id) { return returned(CampaignService::transferLead(id, 3)); }},
        {"lms deleteTarget", [](qint64 id) { return returned(TargetService::deleteTarget(id)); }},
        {"lms deleteRecoveryDocument",
         [](qint64 id) { return returned(RecoveryService::deleteDocument(id, 3)); }},
        {"lms saveCaseForm", [](qint64 id) { return returned(UnlistedCaseService::save(id, {})); }},
        {"lms editMeeting",
         [at](qint64 id) {
             return returned(MeetingService::editMeeting(id, "Visit", "OFFLINE", at, {}, {}, ""));
         }},
        {"lms cancelMeeting",
         [](qint64 id) { return returned(MeetingService::cancelMeeting(id, "rain")); }},
        {"lms updateEmailTemplate",
         [](qint64 id) { return returned(EmailTemplateService::update(id, "Hi", "Hi", "Hi")); }},
        {"lms removeEmailTemplate",
         [](qint64 id) { return returned(EmailTemplateService::remove(id)); }},
        {"lms markMailRead", [](qint64 id) { return returned(MailService::markRead(id, "LMS")); }},
        {"lms removeBroadcast", [](qint64 id) { return returned(BroadcastService::remove(id)); }},
        {"lms dismissBroadcast", [](qint64 id) { return returned(BroadcastService::dismiss(id)); }},
        {"lms deleteCategory",
         [](qint64 id) { return returned(ProductCatalogService::deleteCategory(id)); }},
        {"lms deletePlatform",
         [](qint64 id) { return returned(ProductCatalogService::deletePlatform(id)); }},
        {"lms deleteProduct",
         [](qint64 id) { return returned(ProductCatalogService::deleteProduct(id)); }},
        // CRM vendors and payments
        {"crm updateVendor", [](qint64 id) { return returned(VendorService::update(id, "{}")); }},
        {"crm removeVendor", [](qint64 id) { return returned(VendorService::remove(id)); }},
        {"crm deleteCompanyBank",
         [](qint64 id) { return replyOk(PaymentService::deleteCompanyBank(id)); }},
        {"crm approvePayment",
         [](qint64 id) { return replyOk(PaymentAdminService::approve(id, "ok")); }},
        {"crm rejectPayment",
         [](qint64 id) { return replyOk(PaymentAdminService::reject(id, "no")); }},
        // Tasks and forms
        {"tasks remove", [](qint64 id) { return returned(TaskService::remove(id, false)); }},
        {"tasks setStatus", [](qint64 id) { return returned(TaskService::setStatus(id, "DONE")); }},
        {"tasks aiSummary", [](qint64 id) { return returned(TaskService::aiSummary(id)); }},
        {"forms decide", [](qint64 id) { return returned(FormsService::decide(id, true)); }},
        {"forms cancel", [](qint64 id) { return returned(FormsService::cancel(id)); }},
        // Org and login access
        {"org setPerson",
         [](qint64 id) { return returned(OrgService::setPerson(id, 3, std::nullopt)); }},
        {"org updatePosition",
         [](qint64 id) { return returned(HierarchyService::updatePosition(id, "TL", "", {})); }},
        {"org deletePosition",
         [](qint64 id) { return returned(HierarchyService::deletePosition(id)); }},
        {"login access save",
         [](qint64 id) { return returned(LoginAccessService::save(id, std::nullopt, true)); }},
        // CRM meetings
        {"crm cancelMeeting",
         [](qint64 id) { return returned(CrmMeetingsService::cancelMeeting(id, "rain")); }},
        {"crm sendInvite", [](qint64 id) { return returned(CrmMeetingsService::sendInvite(id)); }},
        {"crm setCampaignStatus",
         [](qint64 id) { return returned(CrmMeetingsService::setCampaignStatus(id, "PAUSED")); }},
        {"crm deleteCampaign",
         [](qint64 id) { return returned(CrmMeetingsService::deleteCampaign(id)); }},
        {"crm fetchMeeting",
         [](qint64 id) { return returned(CrmMeetingsService::fetchMeeting(id)); }},
        {"crm startMeeting",
         [](qint64 id) { return returned(CrmMeetingsService::startMeeting(id, {})); }},
        {"crm completeMeeting",
         [](qint64 id) { return returned(CrmMeetingsService::completeMeeting(id, {}, "done")); }},
        {"crm meeting aiSummary",
         [](qint64 id) { return returned(CrmMeetingsService::aiSummary(id, "notes")); }},
        {"crm fetchCampaign",
         [](qint64 id) { return returned(CrmMeetingsService::fetchCampaign(id)); }},
        {"crm updateCampaign",
         [](qint64 id) {
             // The form fields are left empty and the status is given, so the campaign id is the
             // only thing that can stop the call.
             return returned(CrmMeetingsService::updateCampaign(id, {}, QStringLiteral("ACTIVE")));
         }},
        {"crm fetchPartyTimeline",
         [](qint64 id) { return returned(CrmMeetingsService::fetchPartyTimeline("client", id)); }},
        {"crm fetchPartyProfile",
         [](qint64 id) { return returned(CrmMeetingsService::fetchPartyProfile("client", id)); }},
        {"crm fetchPartyContact",
         [](qint64 id) {
             return returned(CrmMeetingsService::fetchPartyContact("client", id, "mobile"));
         }},
        {"crm addPartyNote",
         [](qint64 id) { return returned(CrmMeetingsService::addPartyNote("client", id, "hi")); }},
        {"crm updatePartyNote",
         [](qint64 id) {
             // Two ids go into this call. The party is fixed at a valid 3 and the note id varies,
             // so the row shows that the note id is checked and not only the party. Deleting a
             // note is set up in the same way.
             return returned(CrmMeetingsService::updatePartyNote("client", 3, id, "hi"));
         }},
        {"crm deletePartyNote",
         [](qint64 id) { return returned(CrmMeetingsService::deletePartyNote("client", 3, id)); }},
        {"crm readPartyInsight",
         [](qint64 id) { return returned(CrmMeetingsService::readPartyInsight("client", id)); }},
        {"crm fetchPartyInsight",
         [](qint64 id) { return returned(CrmMeetingsService::fetchPartyInsight("client", id)); }},
        // Single reads of covered services
        {"tasks detail", [](qint64 id) { return returned(TaskService::detail(id)); }},
        {"tasks update", [](qint64 id) { return returned(TaskService::update(id, {})); }},
        {"tasks addReview",
         [](qint64 id) { return returned(TaskService::addReview(id, "ok", 4)); }},
        {"forms fetchSubmission",
         [](qint64 id) { return returned(FormsService::fetchSubmission(id)); }},
        {"lms campaign fetchDetail",
         [](qint64 id) { return returned(CampaignService::fetchDetail(id, true)); }},
        // WhatsApp and bot flows
        {"wa deleteNote", [](qint64 id) { return returned(WaAutomationService::deleteNote(id)); }},
        {"wa deleteRule", [](qint64 id) { return returned(WaAutomationService::deleteRule(id)); }},
        {"wa setRuleActive",
         [](qint64 id) { return returned(WaAutomationService::setRuleActive(id, false)); }},
        {"wa deleteLabel",
         [](qint64 id) { return returned(WaAutomationService::deleteLabel(id)); }},
        {"wa updateAdCode",
         [](qint64 id) { return returned(WaAutomationService::updateAdCode(id, {})); }},
        {"wa deleteAdCode",
         [](qint64 id) { return returned(WaAutomationService::deleteAdCode(id)); }},
        {"wa cancelScheduled",
         [](qint64 id) { return answered(WhatsAppInboxService::cancelScheduled(id)); }},
        {"wa fetchUsersUnderTl",
         [](qint64 id) { return returned(WhatsAppInboxService::fetchUsersUnderTl(id)); }},
        {"wa removeMetaTemplate",
         [](qint64 id) { return returned(MetaTemplateService::remove(id)); }},
        {"wa updateQuickText",
         [](qint64 id) { return returned(WhatsAppTemplateService::update(id, "Hi", "Hello")); }},
        {"wa removeQuickText",
         [](qint64 id) { return returned(WhatsAppTemplateService::remove(id)); }},
        {"bot get", [](qint64 id) { return returned(BotFlowService::get(id)); }},
        {"bot remove", [](qint64 id) { return returned(BotFlowService::remove(id)); }},
        {"bot setActive", [](qint64 id) { return returned(BotFlowService::setActive(id, true)); }},
        // Physical share sale
        {"share sale fetchSheet",
         [](qint64 id) { return returned(PhysicalShareSaleService::fetchSheet(id)); }},
        {"share sale fetchCase",
         [](qint64 id) { return returned(PhysicalShareSaleService::fetchCase(id)); }},
        {"share sale saveCase",
         [](qint64 id) { return returned(PhysicalShareSaleService::saveCase(id, {})); }},
        {"share sale fetchCaseFromAgreement",
         [](qint64 id) { return returned(PhysicalShareSaleService::fetchCaseFromAgreement(id)); }},
        {"share sale fetchDeal",
         [](qint64 id) { return returned(PhysicalShareSaleService::fetchDeal(id)); }},
        {"share sale approve",
         [](qint64 id) {
             return returned(PhysicalShareSaleService::approve(id, std::nullopt, "ok"));
         }},
        {"share sale reject",
         [](qint64 id) { return returned(PhysicalShareSaleService::reject(id, "no")); }},
        {"share sale approveDocuments",
         [](qint64 id) { return returned(PhysicalShareSaleService::approveDocuments(id, "ok")); }},
        {"share sale rejectDocuments",
         [](qint64 id) { return returned(PhysicalShareSaleService::rejectDocuments(id, "no")); }},
        // Reversals, IEPF, products and associate logins
        {"payment reversal preview",
         [](qint64 id) { return returned(PaymentReversalService::preview(id)); }},
        {"payment reverse",
         [](qint64 id) { return returned(PaymentReversalService::reverse(id, "wrong", true)); }},
        {"sale reversal preview",
         [](qint64 id) { return returned(DealReversalService::preview(id, "SALE")); }},
        {"purchase reverse",
         [](qint64 id) {
             // The reverse call takes the kind of deal as well. The sale side is covered by its
             // preview above and the purchase side by this one, so both kinds meet an id that is
             // not a record.
             return returned(DealReversalService::reverse(id, "PURCHASE", "wrong", true));
         }},
        {"IEPF progress", [](qint64 id) { return returned(IepfService::progress(id, {})); }},
        {"updateProduct",
         [](qint64 id) {
             // The other arguments are filled in properly, so that a refusal for id 0 or -1 comes
             // from the id, and the row with 7 can get as far as a request.
             return returned(ProductService::updateProduct(id, "INE000A01010", "A", "A"));
         }},
        {"associate credential update",
         [](qint64 id) {
             return returned(AssociateCredentialService::update(id, "ba1", "secret1!"));
         }},
        // Recovery case tracking
        {"attachment fetch", [](qint64 id) { return returned(AttachDocumentsService::fetch(id)); }},
        {"attachment lms documents",
         [](qint64 id) { return returned(AttachDocumentsService::fetchLmsDocuments(id)); }},
        {"courier fetch", [](qint64 id) { return returned(CourierEntryService::fetch(id)); }},
        {"courier entries of a deal",
         [](qint64 id) { return returned(CourierEntryService::fetchList(id, "D-5")); }},
        {"sign-up setCaseStatus",
         [](qint64 id) { return returned(SignUpListService::setCaseStatus(id, "D-5", "OPEN")); }},
        {"status update fetch", [](qint64 id) { return returned(StatusUpdateService::fetch(id)); }},
        {"status update deal",
         [](qint64 id) { return returned(StatusUpdateService::fetchDeal(id, "D-5")); }},
        // Users and sign-in
        {"organisation people",
         [](qint64 id) { return returned(CreateUserService::fetchOrganisationUsers(id)); }},
        {"managed user details",
         [](qint64 id) { return returned(UserManagementService().getUserDetails(id)); }},
        {"role data scopes",
         [](qint64 id) { return returned(RoleService::fetchRoleDataScopes(id)); }},
        {"approve e-mail request",
         [](qint64 id) { return returned(AccountService::approveEmailRequest(id)); }},
        {"org fetchRolePermissionCodes",
         [](qint64 id) { return returned(HierarchyService::fetchRolePermissionCodes(id, "CRM")); }},
        // AI answers and the reads added with them
        {"whatsapp person access",
         [](qint64 id) { return returned(WhatsAppControlService::personAccess(id)); }},
        {"whatsapp broadcast recipients",
         [](qint64 id) {
             // The empty arguments and the 0 are filters and a position in the list. Only the
             // first argument names a record, so the 0 among the others is not one of the ids
             // being tested.
             return returned(wa_broadcast::BroadcastService::recipients(id, {}, 0, {}));
         }},
        {"support ticket", [](qint64 id) { return returned(SupportService::detail(id)); }},
        {"support ticket AI",
         [](qint64 id) {
             return returned(SupportService::ticketAi(id, QStringLiteral("summary")));
         }},
        {"assistant conversation",
         [](qint64 id) { return returned(AssistantService::conversation(id)); }},
        {"catalogue product usage",
         [](qint64 id) { return returned(ProductCatalogService::usage(id)); }},
        {"client transfer preview",
         [](qint64 id) { return returned(UserManagementService().getTransferPreview(id)); }},
        {"task AI summary", [](qint64 id) { return returned(TaskService::aiSummary(id)); }},
        {"meeting AI summary",
         [](qint64 id) {
             return returned(CrmMeetingsService::aiSummary(id, QStringLiteral("ok")));
         }},
        {"party AI insight",
         [](qint64 id) {
             return returned(CrmMeetingsService::readPartyInsight(QStringLiteral("client"), id));
         }},
    };
}

// The message of a refused call; none when it returned.
template <typename T> QCoro::Task<std::optional<QString>> refusalOf(QCoro::Task<T> call)
{
    // Returns the message of an AppError, or nothing when the call came back. The optional keeps a
    // refusal with an empty message apart from no refusal at all, which the test checks one after
    // the other. Any other exception passes through, and T cannot be void because the result is
    // stored.
    try {
        const T answer = co_await std::move(call);
        Q_UNUSED(answer);
        co_return std::nullopt;
    } catch (const AppError &e) {
        co_return e.message();
    }
}

// The onboarding writes, by the path they send to.
QList<QPair<QString, std::function<QCoro::Task<std::optional<QString>>()>>> onboardingWrites()
{
    // Shared by the writes that need form fields. It is captured by value, so each stored function
    // has its own copy and does not depend on this local.
    const ClientService::Fields fields{{"name", "Asha"}};
    // The paths are complete, with /api in front, unlike the routes of the sweep. The ids 4, 9 and
    // 5 must match the ones passed in the calls beside them.
    return {
        {"/api/associate-onboarding/4/",
         [fields] { return refusalOf(ClientService::createAssociate(fields, 4)); }},
        {"/api/associate-onboarding-submit/9/",
         [] { return refusalOf(ClientService::submitAssociateOnboardingWithFiles(9, {}, {})); }},
        {"/api/direct-onboarding/",
         [fields] { return refusalOf(ClientService::createDirectOnboarding(fields, {})); }},
        {"/api/direct-edit/CLIENT/5/",
         [fields] {
             // The arguments are fields, files, id and kind, while the path has the kind before
             // the id. The empty second argument means that no files are sent.
             return refusalOf(ClientService::updateDirectOnboarding(fields, {}, 5, "CLIENT"));
         }},
    };
}

QJsonObject itemOf(const Call &call, const QJsonValue &id)
{
    // A row's own item function wins; otherwise the item is the id under idKey plus a name. For id
    // 1 and the usual key that gives {"id":1,"name":"Item"}. The id may be a number or a text,
    // which is how the unreadable id gets in.
    if (call.item)
        return call.item(id);
    return QJsonObject{{call.idKey, id}, {"name", "Item"}};
}

// An item of a list answer: the id as text for a list of texts, else the item object.
QJsonValue itemValue(const Call &call, const QJsonValue &id)
{
    // For a list of texts the item is the id itself, so the good answer is ["1","2"] and the kept
    // texts can be compared with the same expected ids as the records.
    if (call.texts)
        return idText(id);
    return itemOf(call, id);
}

// An item no reader can take: an object among texts, a text among objects.
QJsonValue malformedItem(const Call &call)
{
    // The bad entry has to differ in kind from its neighbours, so it depends on what the row
    // holds. The same value for all rows would be an ordinary item in one of the two cases.
    if (call.texts)
        return QJsonObject{{"oops", true}};
    return QStringLiteral("oops");
}

QJsonValue wrapped(const Call &call, const QJsonArray &items)
{
    // Puts the items where the call looks for them: under the key of the row, or as the bare list.
    // Only list rows come here, as goodBody() and the two item answers are the only users.
    if (call.shape == Shape::ListUnder)
        return QJsonObject{{call.key, items}};
    return items;
}

QByteArray text(const QJsonValue &v)
{
    // Writes compact JSON. QJsonDocument holds only an array or an object, so a value that is
    // neither would come out as {}; callers have to pass one of the two.
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The good answer of call.
QByteArray goodBody(const Call &call)
{
    // A single object with its own item is built with id 5, the id used in most of the paths. A
    // body row follows the same rule, since its content is not read in the call.
    if ((call.shape == Shape::Object || call.shape == Shape::Body) && call.item)
        return text(call.item(5));
    // The general object has an id, a list of rows and a count, so that readers which look for one
    // of these find it. A call that needs other fields has to bring its own item.
    if (call.shape == Shape::Object || call.shape == Shape::Body)
        return text(QJsonObject{
            {"id", 5}, {"rows", QJsonArray{QJsonObject{{"id", 1}}}}, {"count", 1}});
    // Two good items, so that a bad one can be put between them and the loss of either the part
    // before it or the part after it can be seen.
    return text(wrapped(call, QJsonArray{itemValue(call, 1), itemValue(call, 2)}));
}

FakeBackend::Response answerOf(const Call &call, Bad bad)
{
    const QByteArray json = "application/json";
    // Built for each answer, even those that do not use it, since the truncated one is cut from it
    // and the last line falls back on it.
    const QByteArray good = goodBody(call);
    switch (bad) {
    case Bad::Good:
        return FakeBackend::bytes(200, good, json);
    // The bodies below are sent with status 200 and a JSON content type, so neither the status nor
    // the type gives them away. The reader has to notice from the body itself.
    case Bad::Garbage:
        return FakeBackend::bytes(200, "}}not json at all{{", json);
    case Bad::Truncated:
        // Half of a valid document is never valid, as its last bracket is lost. The default list
        // of two items is 47 bytes long; 47 / 2 = 23 bytes keep the opening bracket and the whole
        // first item, so a lenient reader might be tempted to return that one.
        return FakeBackend::bytes(200, good.left(good.size() / 2), json);
    case Bad::Null:
        // This is valid JSON and parses without an error, so only a check of the kind of value can
        // refuse it.
        return FakeBackend::bytes(200, "null", json);
    case Bad::WrongShape:
        // Each shape gets valid JSON of another kind: an object for a bare list, a bare list for a
        // list under a key, and a list of numbers for a single object. The second still holds the
        // two good items, so a reader that is content with any list would pass them on and be
        // caught.
        if (call.shape == Shape::List)
            return FakeBackend::bytes(200, R"({"unexpected":true})", json);
        if (call.shape == Shape::ListUnder)
            return FakeBackend::bytes(200, text(QJsonArray{itemValue(call, 1), itemValue(call, 2)}),
                                      json);
        return FakeBackend::bytes(200, "[1,2]", json);
    case Bad::MalformedItem:
        // The bad entry goes in the middle. A reader that stops at it would return only id 1, and
        // one that gives up on the whole list would return none; both are found by looking for 1
        // and 2.
        return FakeBackend::bytes(
            200,
            text(wrapped(call,
                         QJsonArray{itemValue(call, 1), malformedItem(call), itemValue(call, 2)})),
            json);
    case Bad::UnreadableId:
        // The middle item is complete except that its id is the text "abc". itemOf() is used
        // directly because the row is a list of records, never of texts. A reader that converts
        // without checking would keep it with some other id, often 0, and the strict comparison
        // shows that.
        return FakeBackend::bytes(
            200,
            text(wrapped(call, QJsonArray{itemOf(call, 1), itemOf(call, QStringLiteral("abc")),
                                          itemOf(call, 2)})),
            json);
    case Bad::Html500:
        // The only answer with an error status and a type other than JSON. The body is the one
        // from which nothing but a clear message may reach the user.
        return FakeBackend::bytes(500, kErrorPage, "text/html");
    case Bad::Empty200:
        // The status says success but there is nothing to read. It must not be taken for an empty
        // list or an empty object.
        return FakeBackend::bytes(200, QByteArray(), json);
    }
    // Each value of Bad returns inside the switch, so this is reached only by a number that is
    // none of them.
    return FakeBackend::bytes(200, good, json);
}

// Chooses the answers that make sense for a row. A full record list gets all nine; a list without
// records eight; a list without item answers, or a single object, seven; a body three. What is
// left out here is not reported as skipped, it simply has no data row.
bool applies(const Call &call, Bad bad)
{
    const bool isList = call.shape == Shape::List || call.shape == Shape::ListUnder;
    switch (bad) {
    case Bad::MalformedItem:
        // Needs a list, because the bad entry is tested by what happens to its neighbours, which a
        // single object does not have.
        return isList && call.itemColumns;
    case Bad::UnreadableId:
        // Adds records to that condition. Where the ids are not the business of the call, an entry
        // with the id "abc" may well be kept, and there would be nothing to demand.
        return isList && call.itemColumns && call.records;
    case Bad::Null:
    case Bad::WrongShape:
        // Null and a wrong kind of value are grouped because both are readable JSON without the
        // expected content. The exception for calls that read this as "none" applies to these two
        // alone.
        return call.shape != Shape::Body && !call.noListIsNone;
    case Bad::Garbage:
    case Bad::Truncated:
        // Text that cannot be parsed must be refused by every call that parses. Only the rows that
        // hand the body on are excused.
        return call.shape != Shape::Body;
    default:
        // The good answer, the error page and the empty body apply to each row, whatever its
        // shape, so no call can be entered in the table without being tried on a success and on a
        // failure.
        return true;
    }
}

} // namespace

// Three data-driven tests over one fake backend. The sweep feeds bad answers to reads, the second
// test gives actions an id that is no record, and the third looks at the messages of refused
// onboarding writes. Each test function sets its own routes first, so the rows can run alone or in
// any order.
class TstBadAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The backend is made once, already signed in, because the calls are those of a signed-in user
    // and a new sign-in for each of the many rows would be wasted. Its routes and requests are
    // therefore shared state that every test has to reset.
    void initTestCase() { m_backend = norvane::test::signedInBackend(); }
    // Lets go of the backend explicitly at the end of the tests and not only when the test object
    // itself is destroyed.
    void cleanupTestCase() { m_backend.reset(); }

    void sweep_data()
    {
        // The columns are plain integers: the index of the call in the table and the answer as a
        // number. A Call holds functions, which are simpler to look up again than to carry through
        // the test data.
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("answer");
        // Kept in a variable so that the table is built once for the whole loop. The test function
        // builds it again for each row, which works as long as both builds give the same order.
        const QList<Call> all = calls();
        for (int i = 0; i < all.size(); ++i) {
            for (const auto &[bad, name] : kAnswers) {
                // Rows that do not apply are never created, so the test output lists only real
                // checks. A full record list adds nine rows and a single object seven.
                if (applies(all.at(i), bad))
                    QTest::newRow(qPrintable(all.at(i).name + " / " + name)) << i << int(bad);
            }
        }
    }

    void sweep()
    {
        QFETCH(int, call);
        QFETCH(int, answer);
        // Takes a copy of the row, since the table it comes from is a temporary that is gone after
        // this line. The copy brings its stored functions with it.
        const Call c = calls().at(call);
        const Bad bad = Bad(answer);
        // Routes and recorded requests are reset before anything is registered. Otherwise a longer
        // or shorter prefix from the row before could answer this call, and an old request could
        // satisfy the check that something was sent.
        m_backend->clearRoutes();
        m_backend->clear();
        // A call that reads several paths gets the same answer on each of them, so a failure
        // cannot be hidden by another part that went well.
        for (const QString &route : c.routes)
            m_backend->onPrefix(c.method, QStringLiteral("/api") + route, answerOf(c, bad));
        // Waits for the call to end, so the outcome is complete and the requests can be looked at
        // right after it.
        const Outcome o = c.run();
        // Guards against a result that has nothing to do with the answer. A call that refused its
        // own arguments would otherwise pass every row that expects a failure without ever reading
        // the body.
        QVERIFY2(!m_backend->requests().isEmpty(), "the call sent nothing");

        const QStringList good{QStringLiteral("1"), QStringLiteral("2")};
        switch (bad) {
        case Bad::Good:
            QVERIFY2(o.ok, qPrintable(o.message));
            // Ids are compared only for lists whose items can be recognised. For a single object,
            // a body or a list without item answers, success is all that is asked.
            if (c.shape != Shape::Object && c.shape != Shape::Body && c.itemColumns)
                QCOMPARE(o.ids, good);
            break;
        case Bad::UnreadableId:
            // Some lists treat an id of the wrong kind as a sign that the whole answer is wrong.
            // They must say so with a message. The others go on to the checks of the next case,
            // which are the same for both bad items.
            if (c.badIdFails) {
                QVERIFY2(!o.ok,
                         qPrintable(QStringLiteral("an item of the wrong kind was read, ids: ") +
                                    o.ids.join(',')));
                QVERIFY2(!o.message.trimmed().isEmpty(), "no message");
                break;
            }
            [[fallthrough]];
        case Bad::MalformedItem:
            // First the call must succeed at all, then both good ids must be there, in any
            // position. Only after that is the stricter rule applied, so a failure message says
            // which of these went wrong.
            QVERIFY2(o.ok, qPrintable(QStringLiteral("one bad item lost the list: ") + o.message));
            QVERIFY2(o.ids.contains(good.at(0)) && o.ids.contains(good.at(1)),
                     qPrintable(QStringLiteral("a good item was lost: ") + o.ids.join(',')));
            // For records nothing may be left besides 1 and 2, in that order. For other lists the
            // malformed entry may still be there: ids such as 1, an empty text, 2 pass the check
            // above and are not compared here.
            if (c.records)
                QCOMPARE(o.ids, good); // nothing without a readable id is kept
            // One bad entry was sent, so the count has to be exactly 1. A count of 2 would mean
            // that a good item was counted as well, and -1 means that the call has no counter.
            if (c.records && o.skipped != -1)
                QCOMPARE(o.skipped, 1);
            break;
        case Bad::Html500:
            QVERIFY2(!o.ok, "an error page read as a success");
            QVERIFY2(!o.message.trimmed().isEmpty(), "no message");
            // Looks for the page in two ways: an angle bracket shows that markup came through, and
            // the word Traceback shows that the text did after the tags were taken out. The
            // message itself is put in the failure text, so the culprit can be read in the output.
            QVERIFY2(!o.message.contains(QLatin1Char('<')) &&
                         !o.message.contains(QLatin1String("Traceback")),
                     qPrintable(QStringLiteral("the raw page is in the message: ") + o.message));
            break;
        default:
            // Garbage, truncated, null, wrong shape and empty all end here. The ids are printed
            // because an unexpected success usually means that something was read after all, and
            // they show what.
            QVERIFY2(!o.ok, qPrintable(QStringLiteral("a bad answer read as a success, ids: ") +
                                       o.ids.join(',')));
            QVERIFY2(!o.message.trimmed().isEmpty(), "no message");
            break;
        }
    }

    // An action given an id that is not a whole number above 0 sends nothing and never reports
    // success; the same action with a real id does reach the server.
    void badIdSendsNothing_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<qint64>("id");
        const auto all = idActions();
        for (int i = 0; i < all.size(); ++i) {
            // Zero and -1 are the two sides of "no record": an id never set and one below it. 7 is
            // the control: without it an action that never sends anything, for whatever reason,
            // would pass both of the other rows.
            for (const qint64 id : {qint64(0), qint64(-1), qint64(7)})
                QTest::addRow("%s, %lld", qPrintable(all.at(i).first), qlonglong(id)) << i << id;
        }
    }
    void badIdSendsNothing()
    {
        QFETCH(int, action);
        QFETCH(qint64, id);
        // The log has to be empty here. A request left from the row before would make a refused id
        // look as if it had been sent.
        m_backend->clearRoutes();
        m_backend->clear();
        // Whatever reaches the server succeeds, so only the id check can fail a call.
        m_backend->onPrefix("*", "/api/", FakeBackend::json(200, QJsonObject{{"id", 1}}));
        // The list is a temporary, but it lives until the end of this full expression, so the
        // stored action is still there while await() runs the task.
        const bool ok = await(idActions().at(action).second(id));
        // For a real id only the request counts. Every action gets the same small answer, which
        // does not have the form each reader expects, so the result in ok says nothing and is not
        // checked.
        if (id > 0) {
            QVERIFY2(!m_backend->requests().isEmpty(), "a real id sent nothing");
            return;
        }
        // Kept as a copy for both the check and the message. The message may be worked out even
        // when the check passes, and first() must not be called on an empty list, hence the test
        // for emptiness inside it.
        const auto sent = m_backend->requests();
        QVERIFY2(sent.isEmpty(), qPrintable(QStringLiteral("a request left: ") +
                                            (sent.isEmpty() ? QString() : sent.first().path)));
        // Staying silent is not enough: the caller has to learn that nothing was done. An action
        // that returned normally without sending would pass the check above and fail here.
        QVERIFY2(!ok, "an action on no record reported success");
    }

    // A refused onboarding write tells the server's JSON message or its short plain text, and
    // never an error page.
    void onboardingWriteRefusals_data()
    {
        // The last column holds what the message must contain. An empty text means that the server
        // gave nothing fit to show, and then the status number is looked for instead.
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("said");
        const auto all = onboardingWrites();
        for (int i = 0; i < all.size(); ++i) {
            const char *path = qPrintable(all.at(i).first);
            // Three refusals for each write: an error page, a JSON message and a short plain text.
            // With the four writes that makes twelve rows. Only the first leaves the expected text
            // empty.
            QTest::addRow("%s html 500", path)
                << i << 500 << kErrorPage << QByteArray("text/html") << QString();
            // The sentence is inside an object, and the user must see the sentence without the
            // object around it. The plain-text row carries the same sentence, so both forms have
            // to end in the same words.
            QTest::addRow("%s json 400", path)
                << i << 400 << QByteArray(R"({"error":"PAN already onboarded"})")
                << QByteArray("application/json") << QStringLiteral("PAN already onboarded");
            QTest::addRow("%s text 400", path)
                << i << 400 << QByteArray("PAN already onboarded") << QByteArray("text/plain")
                << QStringLiteral("PAN already onboarded");
        }
    }
    void onboardingWriteRefusals()
    {
        QFETCH(int, write);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, said);
        // The list is kept in a variable because the next line binds references into it; they
        // would have nothing to refer to if the list were a temporary.
        const auto writes = onboardingWrites();
        const auto &[path, run] = writes.at(write);
        m_backend->clearRoutes();
        m_backend->clear();
        // Any verb is accepted, since creating, submitting and changing may use different ones.
        // The path is registered as it stands in the list, with /api already in it.
        m_backend->onPrefix("*", path, FakeBackend::bytes(status, body, type));
        const std::optional<QString> refusal = await(run());
        // Exactly one request: a write that is refused must not be sent a second time, and one
        // that was never sent has not been refused by the server.
        QCOMPARE(m_backend->requests().size(), 1);
        // Has to come before the value is taken out of the optional. The macro leaves the function
        // when the check fails, so the next line never reads an empty one.
        QVERIFY2(refusal, "a refusal read as a success");
        const QString message = *refusal;
        QVERIFY2(!message.trimmed().isEmpty(), "no message");
        QVERIFY2(!message.contains(QLatin1Char('<')) &&
                     !message.contains(QLatin1String("Traceback")),
                 qPrintable(QStringLiteral("the raw page is in the message: ") + message));
        // An opening brace means that the JSON body was shown as it came. This check is needed
        // because such a message would still contain the expected sentence and pass the last
        // check.
        QVERIFY2(!message.contains(QLatin1Char('{')),
                 qPrintable(QStringLiteral("raw JSON in the message: ") + message));
        // For the error page the message has to name the status, 500, so that the user has
        // something to report. For the other two it has to contain the server's sentence, with
        // room for words around it.
        if (said.isEmpty())
            QVERIFY2(message.contains(QString::number(status)), qPrintable(message));
        else
            QVERIFY2(message.contains(said), qPrintable(message));
    }
};
NORVANE_TEST(TstBadAnswers)

#include "tst_bad_answers.moc"
