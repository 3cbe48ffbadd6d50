// One sweep over the list and read calls of many areas: each call is fed the same bad answers
// through the fake backend. A bad answer is a failure with a clear message (never the raw
// page); a list keeps its good items when one item is malformed, and never keeps an item
// whose id cannot be read.

#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/campaigns/services/target_service.h"
#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/crm_service.h"
#include "features/lead_followups/services/call_recording_service.h"
#include "features/lead_followups/services/email_template_service.h"
#include "features/lead_followups/services/mail_service.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/lms_dashboards/services/broadcast_service.h"
#include "features/lms_dashboards/services/dashboard_service.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/wa_control/services/whatsapp_control_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

namespace {

using norvane::test::await;

// What a call reported.
struct Outcome
{
    bool ok = false;
    QString message;
    QStringList ids;  // the ids of the items kept, as text
    int skipped = -1; // -1: the call does not count unreadable items
};

// How a call's good answer is written.
enum class Shape {
    List,      // a bare JSON list of items
    ListUnder, // an object holding the list under key
    Object,    // one object
    Body,      // an object the caller reads later: only the status and emptiness count
};

struct Call
{
    QString name;
    QStringList routes; // paths (prefixes) under the API root, all given the same answer
    Shape shape = Shape::List;
    QString key;               // ListUnder: the key of the list
    bool records = true;       // items are records named by idKey; an unreadable one is skipped
    bool itemColumns = true;   // lists: the one-item answers apply
    QString idKey = QStringLiteral("id");
    std::function<QJsonObject(const QJsonValue &id)> item; // a good item (none: id and name)
    std::function<Outcome()> run;
};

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

const QByteArray kErrorPage =
    "<!DOCTYPE html><html><head><title>Server Error</title></head><body><h1>Server Error "
    "(500)</h1><pre>Traceback (most recent call last):\n  File \"/srv/app/views.py\", line 42, "
    "in get\n    raise ValueError(\"boom\")\nValueError: boom</pre></body></html>";

QString idText(const QJsonValue &v)
{
    return json::text(v);
}

// Runs task; read takes the ids (and the count) out of a success.
template <typename T>
Outcome outcomeOf(QCoro::Task<T> &&task, const std::function<void(const T &, Outcome &)> &read)
{
    Outcome o;
    try {
        const T value = await(std::move(task));
        o.ok = true;
        read(value, o);
    } catch (const AppError &e) {
        o.message = e.message();
    } catch (const std::exception &e) {
        o.message = QString::fromUtf8(e.what());
    }
    return o;
}

template <typename T> std::function<void(const QList<T> &, Outcome &)> recordIds()
{
    return [](const QList<T> &items, Outcome &o) {
        for (const T &item : items)
            o.ids << QString::number(item.id);
    };
}

template <typename T> std::function<void(const json::ListResult<T> &, Outcome &)> resultIds()
{
    return [](const json::ListResult<T> &result, Outcome &o) {
        for (const T &item : result.items)
            o.ids << QString::number(item.id);
        o.skipped = result.skipped;
    };
}

std::function<void(const QList<QJsonObject> &, Outcome &)> objectIds(const QString &key = "id")
{
    return [key](const QList<QJsonObject> &items, Outcome &o) {
        for (const QJsonObject &item : items)
            o.ids << idText(item.value(key));
    };
}

std::function<void(const QList<QVariantMap> &, Outcome &)> mapIds()
{
    return [](const QList<QVariantMap> &items, Outcome &o) {
        for (const QVariantMap &item : items)
            o.ids << item.value(QStringLiteral("id")).toString();
    };
}

template <typename T> std::function<void(const T &, Outcome &)> nothing()
{
    return [](const T &, Outcome &) {};
}

// The CRM client's reads never throw: their reply says how they ended.
template <typename T> Outcome crmOutcome(QCoro::Task<CrmReply<T>> &&task)
{
    Outcome o;
    const CrmReply<T> reply = await(std::move(task));
    o.ok = reply.ok;
    o.message = reply.error;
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
    int skipped = 0;
    Outcome o = outcomeOf<QList<T>>(call(&skipped), read);
    if (o.ok)
        o.skipped = skipped;
    return o;
}

QList<Call> calls()
{
    using CRM = CRMService;
    QList<Call> c;
    // ---- Records named by id
    c << Call{"own targets", {"/targets/mine/"}, Shape::List, {}, true, true, "id", {}, [] {
                  return outcomeOf<json::ListResult<LmsTarget>>(
                      TargetService::fetchMyTargets(2026, 12), resultIds<LmsTarget>());
              }};
    c << Call{"whatsapp people search", {"/whatsapp/features/people/"}, Shape::ListUnder,
              "people", true, true, "id",
              [](const QJsonValue &id) {
                  return QJsonObject{{"id", id}, {"username", "asha"}, {"name", "Asha"}};
              },
              [] {
                  return countedOutcome<WaPerson>(
                      [](int *skipped) {
                          return WhatsAppControlService::searchPeople(QStringLiteral("as"),
                                                                      skipped);
                      },
                      recordIds<WaPerson>());
              }};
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
    c << Call{"meeting campaigns", {"/crm/meeting-campaigns/"}, Shape::List, {}, true, true,
              "id", {}, [] {
                  return countedOutcome<CrmCampaign>(
                      [](int *skipped) {
                          return CrmMeetingsService::fetchCampaigns(QStringLiteral("ACTIVE"),
                                                                    skipped);
                      },
                      recordIds<CrmCampaign>());
              }};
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
    c << Call{"LMS onboarding leads", {"/lms/onboarding-list/"}, Shape::List, {}, true, true, "id",
              {}, [] {
                  return outcomeOf<json::ListResult<LMSLead>>(
                      DashboardService::fetchLMSOnboardingLeads(), resultIds<LMSLead>());
              }};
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
                  return outcomeOf<QList<QVariantMap>>(
                      ClientService::fetchAdminProducts(QStringLiteral("pending")), mapIds());
              }};
    c << Call{"customer search", {"/crm/customer-search/"}, Shape::List, {}, false, true, "id", {},
              [] {
                  return outcomeOf<QList<QVariantMap>>(
                      ClientService::searchCustomers(QStringLiteral("asha")), mapIds());
              }};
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
        c << Call{name, {route}, Shape::Object, {}, false, false, "id", {},
                  [run] { return crmOutcome(run()); }};
    };
    const auto list = [&c](const QString &name, const QString &route,
                           std::function<QCoro::Task<CrmList>()> run) {
        c << Call{name, {route}, Shape::List, {}, false, true, "id", {},
                  [run] { return crmOutcome(run()); }};
    };
    object("bank book", "/crm/reports/bank-book/", [] { return CRM::fetchBankBook({}); });
    object("day book", "/crm/reports/day-book/", [] { return CRM::fetchDayBook({}); });
    c << Call{"day book body", {"/crm/reports/day-book/"}, Shape::Body, {}, false, false, "id",
              {}, [] { return crmOutcome(CRM::fetchDayBookBody({})); }};
    object("journal", "/crm/journal/entries/",
           [] { return CRM::fetchJournalEntries(QString(), QString()); });
    object("ledger", "/crm/ledger/", [] { return CRM::fetchLedger(); });
    object("party statement", "/crm/party-statement/",
           [] { return CRM::fetchPartyStatement(QStringLiteral("client")); });
    object("management margin", "/crm/reports/management-margin/",
           [] { return CRM::fetchManagementMarginReport(); });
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
                  return outcomeOf<QList<Meeting>>(MeetingService::fetchMeetings(41),
                                                   recordIds<Meeting>());
              }};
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
    return c;
}

QJsonObject itemOf(const Call &call, const QJsonValue &id)
{
    if (call.item)
        return call.item(id);
    return QJsonObject{{call.idKey, id}, {"name", "Item"}};
}

QJsonValue wrapped(const Call &call, const QJsonArray &items)
{
    if (call.shape == Shape::ListUnder)
        return QJsonObject{{call.key, items}};
    return items;
}

QByteArray text(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The good answer of call.
QByteArray goodBody(const Call &call)
{
    if (call.shape == Shape::Object || call.shape == Shape::Body)
        return text(QJsonObject{
            {"id", 5}, {"rows", QJsonArray{QJsonObject{{"id", 1}}}}, {"count", 1}});
    return text(wrapped(call, QJsonArray{itemOf(call, 1), itemOf(call, 2)}));
}

FakeBackend::Response answerOf(const Call &call, Bad bad)
{
    const QByteArray json = "application/json";
    const QByteArray good = goodBody(call);
    switch (bad) {
    case Bad::Good:
        return FakeBackend::bytes(200, good, json);
    case Bad::Garbage:
        return FakeBackend::bytes(200, "}}not json at all{{", json);
    case Bad::Truncated:
        return FakeBackend::bytes(200, good.left(good.size() / 2), json);
    case Bad::Null:
        return FakeBackend::bytes(200, "null", json);
    case Bad::WrongShape:
        if (call.shape == Shape::List)
            return FakeBackend::bytes(200, R"({"unexpected":true})", json);
        if (call.shape == Shape::ListUnder)
            return FakeBackend::bytes(200, text(QJsonArray{itemOf(call, 1), itemOf(call, 2)}),
                                      json);
        return FakeBackend::bytes(200, "[1,2]", json);
    case Bad::MalformedItem:
        return FakeBackend::bytes(
            200, text(wrapped(call, QJsonArray{itemOf(call, 1), QStringLiteral("oops"), itemOf(call, 2)})),
            json);
    case Bad::UnreadableId:
        return FakeBackend::bytes(
            200,
            text(wrapped(call, QJsonArray{itemOf(call, 1), itemOf(call, QStringLiteral("abc")),
                                          itemOf(call, 2)})),
            json);
    case Bad::Html500:
        return FakeBackend::bytes(500, kErrorPage, "text/html");
    case Bad::Empty200:
        return FakeBackend::bytes(200, QByteArray(), json);
    }
    return FakeBackend::bytes(200, good, json);
}

bool applies(const Call &call, Bad bad)
{
    const bool isList = call.shape == Shape::List || call.shape == Shape::ListUnder;
    switch (bad) {
    case Bad::MalformedItem:
        return isList && call.itemColumns;
    case Bad::UnreadableId:
        return isList && call.itemColumns && call.records;
    case Bad::Garbage:
    case Bad::Truncated:
    case Bad::Null:
    case Bad::WrongShape:
        return call.shape != Shape::Body;
    default:
        return true;
    }
}

} // namespace

class TstBadAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void initTestCase() { m_backend = norvane::test::signedInBackend(); }
    void cleanupTestCase() { m_backend.reset(); }

    void sweep_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("answer");
        const QList<Call> all = calls();
        for (int i = 0; i < all.size(); ++i) {
            for (const auto &[bad, name] : kAnswers) {
                if (applies(all.at(i), bad))
                    QTest::newRow(qPrintable(all.at(i).name + " / " + name)) << i << int(bad);
            }
        }
    }

    void sweep()
    {
        QFETCH(int, call);
        QFETCH(int, answer);
        const Call c = calls().at(call);
        const Bad bad = Bad(answer);
        m_backend->clearRoutes();
        m_backend->clear();
        for (const QString &route : c.routes)
            m_backend->onPrefix("GET", QStringLiteral("/api") + route, answerOf(c, bad));
        const Outcome o = c.run();
        QVERIFY2(!m_backend->requests().isEmpty(), "the call sent nothing");

        const QStringList good{QStringLiteral("1"), QStringLiteral("2")};
        switch (bad) {
        case Bad::Good:
            QVERIFY2(o.ok, qPrintable(o.message));
            if (c.shape != Shape::Object && c.shape != Shape::Body && c.itemColumns)
                QCOMPARE(o.ids, good);
            break;
        case Bad::MalformedItem:
        case Bad::UnreadableId:
            QVERIFY2(o.ok, qPrintable(QStringLiteral("one bad item lost the list: ") + o.message));
            QVERIFY2(o.ids.contains(good.at(0)) && o.ids.contains(good.at(1)),
                     qPrintable(QStringLiteral("a good item was lost: ") + o.ids.join(',')));
            if (c.records)
                QCOMPARE(o.ids, good); // nothing without a readable id is kept
            if (c.records && o.skipped != -1)
                QCOMPARE(o.skipped, 1);
            break;
        case Bad::Html500:
            QVERIFY2(!o.ok, "an error page read as a success");
            QVERIFY2(!o.message.trimmed().isEmpty(), "no message");
            QVERIFY2(!o.message.contains(QLatin1Char('<')) &&
                         !o.message.contains(QLatin1String("Traceback")),
                     qPrintable(QStringLiteral("the raw page is in the message: ") + o.message));
            break;
        default:
            QVERIFY2(!o.ok, qPrintable(QStringLiteral("a bad answer read as a success, ids: ") +
                                       o.ids.join(',')));
            QVERIFY2(!o.message.trimmed().isEmpty(), "no message");
            break;
        }
    }
};
NORVANE_TEST(TstBadAnswers)

#include "tst_bad_answers.moc"
