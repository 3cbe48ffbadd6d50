/*
 * Holds one table of service calls, each reduced to a function of a single id, and runs it twice.
 * With 0 and -1 each call has to throw InvalidIdError and leave the fake backend without a
 * request; with 41 it has to get a request through. The backend answers any path with 200, so a
 * refusal can only come from the client side. Both tests take their rows from idCalls, so a call
 * added there is covered by both without further work.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/token_storage.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/leads/models/campaign.h"
#include "features/leads/models/campaign_detail.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/leads/services/recovery_service.h"

#include <QJsonObject>
#include <QTest>
#include <functional>

using norvane::test::await;

namespace record_id_test {

using Call = std::function<void(qint64 id)>;

// Every lead, campaign, case and catalogue call that puts a record id in its path (or names
// a record in its body), by name.
QMap<QString, Call> idCalls()
{
    // The key becomes the row name and must be unique: a second entry under the same name would
    // silently replace the first and drop its rows.
    QMap<QString, Call> c;
    // Awaiting inside the lambda brings a failure of the asynchronous call out as an exception to
    // whoever runs the entry.
    c["updateLead"] = [](qint64 id) {
        await(LeadsService::updateLead(QJsonObject{{"status", "LOST"}}, id));
    };
    c["markSeen"] = [](qint64 id) { await(LeadsService::markSeen(id)); };
    c["restoreLead"] = [](qint64 id) { await(LeadsService::restoreLead(id)); };
    c["addNote"] = [](qint64 id) { await(LeadsService::addNote(id, QStringLiteral("Busy"))); };
    c["checkNumber"] = [](qint64 id) { await(LeadsService::checkNumber(id, "VALID")); };
    c["logContactOutcome"] = [](qint64 id) {
        await(LeadsService::logContactOutcome(id, "NO_ANSWER"));
    };
    c["logEngaged"] = [](qint64 id) { await(LeadsService::logEngaged(id, "WEALTH", "DEMO")); };
    c["logProspect"] = [](qint64 id) { await(LeadsService::logProspect(id, "IEPF", "DOCS")); };
    c["logLost"] = [](qint64 id) { await(LeadsService::logLost(id, "IEPF", "PRICE", "n")); };
    c["makeAlternatePrimary"] = [](qint64 id) { await(LeadsService::makeAlternatePrimary(id)); };
    c["claimLead"] = [](qint64 id) { await(LeadsService::claimLead(id)); };
    // The lead id is fixed at 41 here, so the id under test is the campaign's; the entry above
    // covers the lead's own.
    c["claimLead campaign"] = [](qint64 id) { await(LeadsService::claimLead(41, id)); };
    // Two ids are involved, so each gets an entry while the other stays valid: 23 here, 17 in the
    // next. A refusal then points at the id under test.
    c["handOverDepartedLeads from"] = [](qint64 id) {
        await(LeadsService::handOverDepartedLeads(id, 23));
    };
    c["handOverDepartedLeads to"] = [](qint64 id) {
        await(LeadsService::handOverDepartedLeads(17, id));
    };
    c["fetchFollowUps"] = [](qint64 id) { await(LeadsService::fetchFollowUps(id)); };
    c["fetchLeadTimeline"] = [](qint64 id) { await(LeadsService::fetchLeadTimeline(id)); };
    c["fetchCampaignDetail"] = [](qint64 id) { await(CampaignService::fetchCampaignDetail(id)); };
    // The id under test is the campaign's; the lead in the list stays a valid 41.
    c["addLeads"] = [](qint64 id) { await(CampaignService::addLeads(id, {41})); };
    c["addByFilter"] = [](qint64 id) { await(CampaignService::addByFilter(id, {})); };
    c["saveCase"] = [](qint64 id) { await(RecoveryService::saveCase(id, "INITIAL", false)); };
    c["unlistedCase"] = [](qint64 id) { await(UnlistedCaseService::fetch(id)); };
    c["recoveryCase"] = [](qint64 id) { await(RecoveryService::fetchCase(id)); };
    c["updateCategory"] = [](qint64 id) {
        await(ProductCatalogService::updateCategory(id, QJsonObject{{"label", "x"}}));
    };
    c["deleteCategory"] = [](qint64 id) { await(ProductCatalogService::deleteCategory(id)); };
    c["updatePlatform"] = [](qint64 id) {
        await(ProductCatalogService::updatePlatform(id, QJsonObject{{"label", "x"}}));
    };
    c["deletePlatform"] = [](qint64 id) { await(ProductCatalogService::deletePlatform(id)); };
    c["updateProduct"] = [](qint64 id) {
        await(ProductCatalogService::updateProduct(id, QJsonObject{{"label", "x"}}));
    };
    c["deleteProduct"] = [](qint64 id) { await(ProductCatalogService::deleteProduct(id)); };
    c["productUsage"] = [](qint64 id) { await(ProductCatalogService::usage(id)); };
    // The date comes first in this call and the id second.
    c["addFollowUp"] = [](qint64 id) {
        await(FollowUpService::addFollowUp("2030-01-02", id, QStringLiteral("Call")));
    };
    c["meetingsForLead"] = [](qint64 id) { await(MeetingsDashboardService::fetchForLead(id)); };
    // The optional arguments are left out, so the id is the only thing that varies.
    c["startMeeting"] = [](qint64 id) {
        await(MeetingService::startMeeting(id, std::nullopt, std::nullopt, {}));
    };
    c["completeMeeting"] = [](qint64 id) {
        await(MeetingService::completeMeeting(id, {}, std::nullopt, std::nullopt));
    };
    c["cancelMeeting"] = [](qint64 id) { await(MeetingService::cancelMeeting(id, "Ill")); };
    return c;
}

} // namespace record_id_test

using namespace record_id_test;

// A call naming a record by an id below 1 fails before anything is sent, even against a
// backend that would answer every request with success.
class TstRecordIdPaths : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Runs before each test function and each data row, so every row gets its own backend and a
    // request count that starts at zero.
    void init()
    {
        norvane::test::installFakePlatform();
        net::setOnRefreshToken(nullptr);
        m_backend = std::make_unique<FakeBackend>();
        // Matches every method and path. If a bad id got through, the call would meet a success
        // and not an error that could be mistaken for a refusal.
        m_backend->onPrefix("*", "/", FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // Clears what an earlier row stored before saving a new token, so rows do not depend on
        // their order.
        await(TokenStorage::clear());
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    }
    void cleanup() { m_backend.reset(); }

    void badIdSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("id");
        // keys() returns its own list, so the loop stays valid although the map it came from is a
        // temporary.
        for (const QString &name : idCalls().keys()) {
            // 0 is the nearest value below the lowest accepted id, and -1 stands for the negative
            // ones.
            QTest::newRow(qPrintable(name + " 0")) << name << qint64(0);
            QTest::newRow(qPrintable(name + " -1")) << name << qint64(-1);
        }
    }
    void badIdSendsNothing()
    {
        QFETCH(QString, name);
        QFETCH(qint64, id);
        // Set by one exception type alone, so a call that returns normally, or that fails for
        // another reason, does not pass.
        bool refused = false;
        try {
            idCalls().value(name)(id);
        } catch (const net::InvalidIdError &) {
            refused = true;
        }
        QVERIFY2(refused, "the call reported success");
        // Checks replies still waiting as well as requests received, since either would mean the
        // call had reached the backend.
        QCOMPARE(m_backend->pendingReplies(), 0);
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // The same calls with a real id do reach the backend, so the table above tests the id.
    void goodIdIsSent_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : idCalls().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void goodIdIsSent()
    {
        QFETCH(QString, name);
        try {
            // Calling the entry of an unknown name would throw std::bad_function_call; the names
            // come from the same map, so the lookup finds each one.
            idCalls().value(name)(41);
        } catch (const net::InvalidIdError &) {
            // Handlers are tried in order, so the id refusal is named first and cannot disappear
            // into the general one below.
            QFAIL("a valid id was refused");
        } catch (const std::exception &) {
            // The catch-all answer need not read as each call's record.
        }
        // This is the real check: whatever became of the answer, a request must have arrived.
        QVERIFY(m_backend->waitForRequests(1));
    }
};

NORVANE_TEST(TstRecordIdPaths)

#include "tst_record_id_paths.moc"
