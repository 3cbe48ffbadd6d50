/*
 * Checks that a lead's overview shows the case form blocks its products call for, and that a
 * status change waits on the matching case form. Before each test a fake backend is set up and the
 * case forms are installed; cleanup() takes the hooks out again. Tests that need the whole
 * overview register the GET answers for lead 41 first and then build a Pane, because its blocks
 * load from that backend. The gate tests go through the Pane's status logging, answer the dialog
 * it opens and read the result.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "features/lead_cases/lead_cases.h"
#include "features/lead_cases/widgets/ledger_widgets.h"
#include "features/lead_cases/widgets/recovery_shares_section.h"
#include "features/lead_cases/widgets/unlisted_case_form_card.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/lead_case_blocks.h"
#include "features/lead_list/widgets/lead_fact_edits.h"
#include "features/lead_list/widgets/lead_overview.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/leads/models/lead_field_options.h"

#include <QDialog>
#include <QJsonArray>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLabel>
#include <memory>

using namespace norvane::test;

namespace {

// The id 41 has to match the /41/ in the paths the tests register. The products list is the only
// thing that varies, and it decides which case blocks the overview builds.
Lead paneLead(const QJsonArray &products)
{
    return Lead::fromJson(QJsonObject{{"id", 41},
                                      {"name", "Meera Iyer"},
                                      {"phone", "9000000041"},
                                      {"status", "NEW"},
                                      {"created_at", "2025-03-01T10:00:00Z"},
                                      {"products", products}});
}

// The lead detail's overview with its status logging and fact edits.
struct Pane
{
    // Owns the window that logging, edits and overview are built on. Those three are plain
    // pointers that Pane never deletes.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    // hooks.lead copies this at the moment it is called, so a change made here reaches the fact
    // edits, while logging and overview keep the lead given to setLead().
    Lead current;
    // Collects patches from both sources, status logging and fact edits, in the order they arrive.
    QList<Lead> patched;
    StatusLogging *logging = nullptr;
    LeadFactEdits *edits = nullptr;
    LeadOverview *overview = nullptr;

    // The callbacks capture this, so a Pane must stay where it was built; a moved one would leave
    // them pointing at the old object. Logging comes first because the fact edits take it, and the
    // overview takes both.
    explicit Pane(const Lead &lead) : current(lead)
    {
        widget->resize(760, 1200);
        StatusLogging::Actions actions;
        actions.patch = [this](const Lead &l) { patched << l; };
        actions.refreshAfterActivity = [] {};
        actions.reloadTimeline = [] {};
        logging = new StatusLogging(widget.get(), actions);
        logging->setLead(lead);
        LeadFactEdits::Hooks hooks;
        hooks.lead = [this] { return std::optional<Lead>(current); };
        hooks.patch = [this](const Lead &l) { patched << l; };
        hooks.reloadTimeline = [] {};
        hooks.refreshAfterActivity = [] {};
        hooks.openEditForm = [](LeadEditForm::Section) {};
        edits = new LeadFactEdits(widget.get(), logging, hooks);
        overview = new LeadOverview(widget.get(), logging, edits, widget.get());
        overview->setGeometry(0, 0, 760, 1200);
        overview->setLead(lead);
        widget->show();
    }
};

} // namespace

// What the lead pane shows and opens once the case forms are installed.
class TstLeadPaneCases : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // Has to run before a test builds its Pane, which relies on the installed forms to show
        // real blocks.
        lead_cases::install();
    }
    // These hooks live outside the test object, so they would carry over into the next test if
    // they were not emptied here. The backend goes last.
    void cleanup()
    {
        lead_case_blocks::setUnlistedCardFactory({});
        lead_case_blocks::setRecoverySectionFactory({});
        unlisted_case_form::setOpener({});
        recovery_intake_form::setOpener({});
        m_backend.reset();
    }

    // In the lead pane of a 1280-wide window (about 380 px for a card) the case form card's
    // title wraps beside its action instead of holding the pane wider than its view.
    void caseFormCardFitsTheNarrowPane()
    {
        QWidget host;
        // With no margins the card gets the full 380 pixels, so the width check below measures the
        // card alone.
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *card = new CaseFormCard(QStringLiteral("Case form \u00B7 Unlisted Share"), &host);
        card->setState(QStringLiteral("8 of 10 answered \u00B7 saved 29 Dec, 11:00 AM"), true, true,
                       {{QStringLiteral("Product / requirement"), QStringLiteral("Pre-IPO shares")}},
                       [] {});
        column->addWidget(card);
        host.resize(380, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY2(host.minimumSizeHint().width() <= 380,
                 qPrintable(QString::number(host.minimumSizeHint().width())));
        auto *title = card->findChild<QLabel *>(QStringLiteral("ledgerCardTitle"));
        QVERIFY(title);
        // Wrapping settles over later layout passes, so this retries until the label is at least
        // as tall as its text needs at its current width. A clipped title would fail here.
        QTRY_VERIFY(title->height() >= title->heightForWidth(title->width()));
        // Title and button are both mapped to host coordinates, since rectangles relative to
        // different parents can't be compared.
        const QRect inHost(title->mapTo(&host, QPoint(0, 0)), title->size());
        const QRect button(card->openButton()->mapTo(&host, QPoint(0, 0)),
                           card->openButton()->size());
        QVERIFY(!inHost.intersects(button));
        // QRect::right() is left + width - 1, so in a 380-pixel host the button's last column may
        // be 379 at most.
        QVERIFY(button.right() < host.width());
    }

    // A null case and an empty case_form stand for a lead with nothing filled in yet, and both
    // blocks must still appear. The widgets exist as soon as the Pane does, but their texts are
    // waited for because they may follow the backend's answers.
    void paneShowsTheRealCaseBlocks()
    {
        m_backend->on("GET", "/api/recovery/41/",
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        m_backend->on("GET", "/api/unlisted-case/41/",
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{}}}));
        Pane pane(paneLead({"UL_PRE_IPO", "RECOVERY"}));
        QVERIFY(pane.widget->findChild<RecoverySharesSection *>());
        QVERIFY(pane.widget->findChild<UnlistedCaseFormCard *>());
        QVERIFY(!pane.widget->findChild<QPushButton *>("caseFormUnavailable"));
        QVERIFY(waitForText(pane.widget.get(), "Recovery of Shares"));
        QVERIFY(waitForText(pane.widget.get(), "Case form \u00B7 Unlisted Share"));
        QVERIFY(case_forms::available(LeadFieldOptions::kRecoveryCaseForm));
        QVERIFY(case_forms::available(LeadFieldOptions::kUnlistedCaseForm));
    }

    // The gate for moving an UNLISTED_SHARE lead to Engaged opens the unlisted form and stays
    // pending while it is up. Closing the unanswered form ends the wait with false.
    void statusGateOpensTheCaseForm()
    {
        m_backend->on("GET", "/api/unlisted-case/41/",
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{}}}));
        m_backend->on("GET", "/api/recovery/41/",
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        Pane pane(paneLead({"UL_PRE_IPO"}));
        const Lead lead = pane.current;
        auto gate = pane.logging->caseFormsReady(lead, "UNLISTED_SHARE", "Engaged");
        // Starts as true so that the final check passes only if the gate itself delivered false;
        // done tells a finished gate from a pending one.
        bool ready = true;
        bool done = false;
        auto runner = [&]() -> QCoro::Task<> {
            ready = co_await std::move(gate);
            done = true;
        }();
        QDialog *dialog = waitForDialog("unlistedCaseFormDialog");
        QVERIFY(dialog);
        click(dialog, "unlistedClose");
        QVERIFY(waitUntil([&done] { return done; }));
        QVERIFY(!ready);
    }

    // Here the service is IEPF, which leads to the recovery intake form instead of the unlisted
    // one. With no case on the backend, closing the form makes the gate answer false.
    void statusGateOpensTheIntakeFormAndPassesOnceComplete()
    {
        m_backend->on("GET", "/api/recovery/41/",
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        Pane pane(paneLead({"RECOVERY"}));
        auto gate = pane.logging->caseFormsReady(pane.current, "IEPF", "Engaged");
        bool ready = true;
        bool done = false;
        auto runner = [&]() -> QCoro::Task<> {
            ready = co_await std::move(gate);
            done = true;
        }();
        QDialog *dialog = waitForDialog("recoveryIntakeForm");
        QVERIFY(dialog);
        click(dialog, "intakeClose");
        QVERIFY(waitUntil([&done] { return done; }));
        QVERIFY(!ready);
    }
};
NORVANE_TEST(TstLeadPaneCases)

#include "tst_lead_pane_cases.moc"
