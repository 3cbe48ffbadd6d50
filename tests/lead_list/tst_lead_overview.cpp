/*
 * Tests the overview of a lead's detail pane and the edits behind its facts, against a fake
 * backend. OverviewPane wires status logging, fact edits and the overview together and records
 * what they would hand to the list: patched leads, timeline reloads, refreshes and opened forms.
 * TstLeadOverview checks which blocks and strip a lead gets and how long they live;
 * TstLeadFactEdits drives menus and sheets as a user would. An edit returns a task that waits for
 * the user, so those tests start it, find the popup or sheet, click, and then await the task.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/copyable_code.h"
#include "core/widgets/route_gate.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/lead_case_blocks.h"
#include "features/lead_list/widgets/lead_fact_edits.h"
#include "features/lead_list/widgets/lead_facts_grid.h"
#include "features/lead_list/widgets/lead_inline_edit.h"
#include "features/lead_list/widgets/lead_overview.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/lead_list/widgets/sub_status_strip.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace norvane::test;

namespace {

// Both paths carry id 41, the one overviewLead() gives its leads, so the two have to change
// together.
const QString kLeadPatch = QStringLiteral("/api/leads/41/");
const QString kLeadRecovery = QStringLiteral("/api/recovery/41/");

// "extra" carries the fields that a test is about, named as the server names them; the id and the
// creation date stay the same throughout.
Lead overviewLead(const QString &status, const QJsonObject &extra = {})
{
    return lead_list_test::lead(41, status, "2025-03-01T10:00:00Z", extra);
}

// Gives an empty text when no snack bar shows, so a missing message fails the comparison and does
// not crash the test.
QString overviewSnack(QWidget *pane)
{
    SnackBar *bar = SnackBar::current(pane);
    return bar ? bar->text() : QString();
}

// A detail pane with its status logging, fact edits and overview, and what they handed to
// the list.
struct OverviewPane
{
    // Owns logging, edits and overview as its children; the raw pointers below are valid as long
    // as this widget is.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    // The lead that the pane is on. Tests may replace it while an edit is open, to act as if the
    // user had moved on.
    Lead current;
    // Filled by both the status logging and the fact edits, in the order the calls come, so an
    // index tells which call made an entry.
    QList<Lead> patched;
    int timelineReloads = 0;
    int refreshes = 0;
    QList<LeadEditForm::Section> forms;
    StatusLogging *logging = nullptr;
    LeadFactEdits *edits = nullptr;
    LeadOverview *overview = nullptr;

    // The callbacks capture this object's address, so a pane has to stay where it was built and
    // must not be moved. The order matters too: the edits need the logging, and the overview needs
    // both.
    explicit OverviewPane(const Lead &lead) : current(lead)
    {
        widget->resize(700, 900);
        StatusLogging::Actions actions;
        actions.patch = [this](const Lead &l) { patched << l; };
        actions.refreshAfterActivity = [this] { ++refreshes; };
        actions.reloadTimeline = [this] { ++timelineReloads; };
        logging = new StatusLogging(widget.get(), actions);
        logging->setLead(lead);
        LeadFactEdits::Hooks hooks;
        // Reads the member at the time of the call and not the constructor's argument, so a lead
        // replaced later is what the edits see when a sheet returns.
        hooks.lead = [this] { return std::optional<Lead>(current); };
        hooks.patch = [this](const Lead &l) { patched << l; };
        hooks.reloadTimeline = [this] { ++timelineReloads; };
        hooks.refreshAfterActivity = [this] { ++refreshes; };
        hooks.openEditForm = [this](LeadEditForm::Section s) { forms << s; };
        edits = new LeadFactEdits(widget.get(), logging, hooks);
        overview = new LeadOverview(widget.get(), logging, edits, widget.get());
        // The parent has no layout, so the overview is sized by hand to fill it.
        overview->setGeometry(0, 0, 700, 900);
        overview->setLead(lead);
        widget->show();
    }

    // The default name is a null string, with which findChild() matches on the type alone. It
    // returns null for a missing widget, which the tests use to check that something did not open.
    template <typename T = QWidget> T *find(const QString &name = {}) const
    {
        return widget->findChild<T *>(name);
    }
};

// The object names of the case-form blocks, in order.
QStringList overviewBlocks(const LeadOverview *overview)
{
    // Walks the layout and not the child widgets: a replaced block may still be a child until it
    // is deleted, but it has no place in the layout. The layout also gives the order on screen.
    QStringList names;
    QLayout *layout = child<QWidget>(overview, "overviewCaseBlocks")->layout();
    // Block names end in a generation number, which is cut off here: "unlisted_case_0" becomes
    // "unlisted_case". Layout items without a widget, such as spacers, are passed over.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            names << w->objectName().section('_', 0, 1);
    return names;
}

// An intake form with all the listed fields filled. The quote tests serve it as the saved recovery
// case and expect the status to be logged from it directly, with nothing for the user to fill in.
QJsonObject overviewIntake()
{
    QJsonObject o;
    for (const char *key :
         {"full_name", "mobile", "whatsapp", "city", "state", "companies_count",
          "companies_involved", "folio_type", "approx_value", "shares_in_name_of",
          "dividend_encashed_7y", "succession_certificate", "legal_heir_certificate",
          "will_available", "gazette_notification", "old_name_proof", "old_address_proof"})
        o.insert(key, "x");
    // These three take a coded choice, so the "x" used for the others would not do.
    o.insert("joint_holder", "NO");
    o.insert("certificate_available", "UNKNOWN");
    o.insert("name_changed", "NO");
    return o;
}

} // namespace

// Which blocks the overview shows for a lead.
class TstLeadOverview : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The factories are set for the whole process and not for one pane. Plain labels stand in for
    // the real cards, so the tests see whether a block is there without what the real card would
    // load.
    void init()
    {
        m_backend = lead_activity_test::signedInBackend();
        lead_case_blocks::setUnlistedCardFactory(
            [](const Lead &, std::function<void(const LeadPlace &)>, QWidget *parent) {
                return new QLabel(QStringLiteral("unlisted card"), parent);
            });
        lead_case_blocks::setRecoverySectionFactory(
            [](const Lead &, lead_case_blocks::RecoveryCallbacks, QWidget *parent) {
                return new QLabel(QStringLiteral("recovery section"), parent);
            });
    }
    // Puts back all the process-wide settings that a test here may have changed, including the
    // form opener that one of them installs, so that the next test does not inherit them.
    void cleanup()
    {
        lead_case_blocks::setUnlistedCardFactory({});
        lead_case_blocks::setRecoverySectionFactory({});
        unlisted_case_form::setOpener({});
        SnackBar::hideAll();
        m_backend.reset();
    }

    void blocksFollowTheLead_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("associateCode"); // "" no code chip; "none" no associate
        QTest::addColumn<QStringList>("blocks");
        QTest::addColumn<bool>("strip");

        // UL_PRE_IPO brings the unlisted block and RECOVERY the recovery block. When both show,
        // the unlisted one comes first.
        const QJsonArray unlisted{"UL_PRE_IPO"};
        const QJsonArray both{"UL_PRE_IPO", "RECOVERY"};
        const QStringList u{"unlisted_case"}, r{"recovery_case"},
            ur{"unlisted_case", "recovery_case"};
        // The name is sent with blanks around it and is expected as "Ravi".
        QTest::newRow("associate with a code")
            << "NEW"
            << QJsonObject{{"associate_name", " Ravi "},
                           {"associate", QJsonObject{{"id", 3}, {"ba_code", "BA-77"}}}}
            << "BA-77" << QStringList() << false;
        QTest::newRow("associate without a code")
            << "NEW"
            << QJsonObject{{"associate_name", "Ravi"}, {"associate", QJsonObject{{"id", 3}}}} << ""
            << QStringList() << false;
        // A name of blanks alone counts as no associate, so the whole row is hidden.
        QTest::newRow("blank associate name")
            << "NEW" << QJsonObject{{"associate_name", "  "}} << "none" << QStringList() << false;
        QTest::newRow("unlisted product, new")
            << "NEW" << QJsonObject{{"products", unlisted}} << "none" << u << false;
        // The status LOST does not bring the strip by itself; it takes the reasons, as the last
        // row shows.
        QTest::newRow("unlisted product, lost without reasons")
            << "LOST" << QJsonObject{{"products", unlisted}} << "none" << u << false;
        // The product list is empty, so the engaged product alone brings the block.
        QTest::newRow("no unlisted product, engaged holding UNLISTED_SHARE")
            << "INTERESTED"
            << QJsonObject{{"products", QJsonArray{}}, {"engaged_product", "UNLISTED_SHARE"}}
            << "none" << u << true;
        QTest::newRow("no unlisted product, attempted")
            << "NOT_CONNECTED" << QJsonObject{{"products", QJsonArray{"WEALTH_PMS"}}} << "none"
            << QStringList() << true;
        QTest::newRow("both kinds")
            << "NEW" << QJsonObject{{"products", both}} << "none" << ur << false;
        // The same two products gave both blocks in the row before. A pending BA document takes
        // both away.
        QTest::newRow("BA documents pending")
            << "INTERESTED"
            << QJsonObject{{"client_type", "ASSOCIATE"},
                           {"products", both},
                           {"engaged_items", QJsonObject{{"ASSOCIATE", "BA_DOCUMENTS_PENDING"}}}}
            << "none" << QStringList() << true;
        // An IEPF item held beside the pending documents brings the recovery block back, but not
        // the unlisted one.
        QTest::newRow("BA documents pending, IEPF held")
            << "INTERESTED"
            << QJsonObject{{"client_type", "ASSOCIATE"},
                           {"products", both},
                           {"engaged_items", QJsonObject{{"ASSOCIATE", "BA_DOCUMENTS_PENDING"},
                                                         {"IEPF", "QUOTE_PENDING"}}}}
            << "none" << r << true;
        // The pending documents are found in the prospect fields too, not just among the engaged
        // items.
        QTest::newRow("BA documents pending as a prospect")
            << "FOLLOW_UP"
            << QJsonObject{{"client_type", "ASSOCIATE"},
                           {"products", both},
                           {"prospect_product", "ASSOCIATE"},
                           {"prospect_detail", "BA_DOCUMENTS_PENDING"}}
            << "none" << QStringList() << true;
        // An unlisted product named in the lost reasons brings no case block, unlike the same
        // product as the engaged one.
        QTest::newRow("lost with reasons")
            << "LOST"
            << QJsonObject{{"lost_product", "UNLISTED_SHARE"}, {"lost_detail", "PRICE_ISSUE"}}
            << "none" << QStringList() << true;
    }
    void blocksFollowTheLead()
    {
        QFETCH(QString, status);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, associateCode);
        QFETCH(QStringList, blocks);
        QFETCH(bool, strip);
        OverviewPane pane(overviewLead(status, extra));
        auto *associate = pane.find("overviewAssociate");
        // isVisibleTo() asks whether the widget would show if the pane did, so the result does not
        // hang on the test window really being on screen.
        QCOMPARE(associate->isVisibleTo(pane.widget.get()), associateCode != "none");
        if (associateCode != "none") {
            QCOMPARE(child<QLabel>(associate, "associateName")->text(), QStringLiteral("Ravi"));
            // Looked up with findChild() because the chip may rightly be absent; the next check
            // compares its presence with the row.
            auto *code = associate->findChild<CopyableCode *>("associateCode");
            QCOMPARE(code != nullptr, !associateCode.isEmpty());
            if (code)
                QCOMPARE(code->shownText(), associateCode);
        }
        QCOMPARE(overviewBlocks(pane.overview), blocks);
        QCOMPARE(pane.find("overviewStrip")->isVisibleTo(pane.widget.get()), strip);
        if (strip && status == "LOST")
            QCOMPARE(pane.overview->strip()->content().status, QStringLiteral("LOST"));
    }

    // A case block whose form is not in the build still shows, disabled with the reason.
    void noFactoryShowsTheBlockDisabled()
    {
        // Takes away one of the two factories set in init(). The recovery block keeps its own, so
        // the last check can show that one missing form does not disable the other block.
        lead_case_blocks::setUnlistedCardFactory({});
        OverviewPane pane(
            overviewLead("NEW", {{"products", QJsonArray{"UL_PRE_IPO", "RECOVERY"}}}));
        QCOMPARE(overviewBlocks(pane.overview), (QStringList{"unlisted_case", "recovery_case"}));
        QWidget *block = pane.find("unlisted_case_0");
        QVERIFY(block);
        auto *unavailable = block->findChild<QPushButton *>("caseFormUnavailable");
        QVERIFY(unavailable);
        QVERIFY(!unavailable->isEnabled());
        QCOMPARE(unavailable->toolTip(), route_gate::defaultReason());
        QVERIFY(!pane.find("recovery_case_0")->findChild<QPushButton *>("caseFormUnavailable"));
    }

    // The blocks keep their state for a new copy of the lead and start afresh when a case
    // form of the gate saves a place.
    void blocksStartAfreshWithTheGeneration()
    {
        const Lead start = overviewLead("NEW", {{"products", QJsonArray{"UL_PRE_IPO"}}});
        OverviewPane pane(start);
        QWidget *first = pane.find("unlisted_case_0");
        QVERIFY(first);
        Lead::Changes renamed;
        renamed.name = QStringLiteral("Renamed");
        pane.overview->setLead(start.copyWith(renamed));
        // The same pointer, not just the same name: the block was not rebuilt, so whatever the
        // user had entered in it survives a new copy of the lead.
        QCOMPARE(pane.find("unlisted_case_0"), first);

        // The saved case form is empty, so the gate has to open the form, which the opener below
        // answers.
        m_backend->on("GET", "/api/unlisted-case/41/",
                      FakeBackend::json(200, QJsonObject{{"case_form", QJsonObject{}}}));
        unlisted_case_form::setOpener(
            [](QWidget *, const Lead &,
               const QJsonObject &) -> QCoro::Task<std::optional<UnlistedCaseForm>> {
                // Only the place is filled in. That is enough for the lead to get its city, but
                // not for the case form to count as complete.
                UnlistedCaseForm saved;
                saved.place = LeadPlace{QStringLiteral("Pune"), {}, {}};
                co_return saved;
            });
        // False because the form is still incomplete, so the status may not be logged yet. The
        // place saved on the way is handed to the list all the same.
        const bool ready = await(pane.logging->caseFormsReady(start, "UNLISTED_SHARE", "Engaged"));
        QVERIFY(!ready);
        QCOMPARE(pane.patched.last().city.value_or(""), QStringLiteral("Pune"));
        // The number in the name has gone from 0 to 1: a new block was built for the new
        // generation.
        QVERIFY(pane.find("unlisted_case_1"));
        QCOMPARE(overviewBlocks(pane.overview), QStringList{"unlisted_case"});
    }

    // A NEW lead has no strip of its own, so the strip seen here comes from the open pick and must
    // go when the pick is cleared.
    void pickModeShowsTheStripOfThePick()
    {
        OverviewPane pane(overviewLead("NEW", {{"products", QJsonArray{"UL_PRE_IPO"}}}));
        QVERIFY(!pane.find("overviewStrip")->isVisibleTo(pane.widget.get()));
        pane.logging->openSubStatusPick("LOST");
        QVERIFY(pane.find("overviewStrip")->isVisibleTo(pane.widget.get()));
        QVERIFY(pane.overview->strip()->content().pickMode);
        pane.logging->clearSubStatusPick();
        QVERIFY(!pane.find("overviewStrip")->isVisibleTo(pane.widget.get()));
    }

    // The pick's cancel button sits in the strip its click rebuilds (an engaged lead shows its
    // own strip again): the button outlives its own click, as Qt goes on using it once the
    // handlers return, and only the rebuilt strip is found. Freed memory is filled, so that a
    // button freed under its click crashes here.
    void pickCancelOutlivesItsOwnClick()
    {
#ifdef __GLIBC__
        mallopt(M_PERTURB, 0xbe);
        // The fill setting holds for the whole process. The guard takes it back even when a
        // failing check leaves the function early.
        const auto restore = qScopeGuard([] { mallopt(M_PERTURB, 0); });
#endif
        // A fresh pane each time, so the click is tried against different states of the heap.
        for (int round = 0; round < 3; ++round) {
            // An INTERESTED lead has a strip without a pick, so cancelling rebuilds the strip
            // where a NEW lead would have it hidden.
            OverviewPane pane(overviewLead("INTERESTED", {{"products", QJsonArray{"RIDAV_MF"}}}));
            pane.logging->openSubStatusPick("LOST");
            SubStatusStrip *strip = pane.overview->strip();
            QVERIFY(strip->content().pickMode);
            // A QPointer turns null when its object is destroyed, so it can tell a button that is
            // merely out of the strip from one that is gone.
            QPointer<QPushButton> cancel = child<QPushButton>(strip, "subStatusCancel");
            // The press and the release are delivered inside this call, so the strip is rebuilt
            // before it returns.
            QTest::mouseClick(cancel, Qt::LeftButton);
            QVERIFY2(cancel, "freed under its own click");
            QVERIFY(!pane.logging->openPick());
            QVERIFY(!strip->content().pickMode);
            // The button is still alive here but must no longer be found under the strip, or a
            // lookup by name could hit the old one.
            QVERIFY(!strip->findChild<QPushButton *>("subStatusCancel"));
            QVERIFY(!strip->findChildren<QPushButton *>("subStatusChip").isEmpty());
            // Needs turns of the event loop: the button is deleted a little later, not kept for
            // good.
            QTRY_VERIFY(!cancel);
        }
    }
};
NORVANE_TEST(TstLeadOverview)

// The edits behind the facts grid: menus, the remarks and products sheets and the case-form
// callbacks, against the fake backend.
class TstLeadFactEdits : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        m_backend = lead_activity_test::signedInBackend();
        // The reply has nothing but the id. The new values checked in the patched leads therefore
        // come from what was sent and not from the answer.
        m_backend->on("PATCH", kLeadPatch, FakeBackend::json(200, QJsonObject{{"id", 41}}));
    }
    void cleanup()
    {
        SnackBar::hideAll();
        m_backend.reset();
    }

    void menusSendOnlyAChange_data()
    {
        QTest::addColumn<int>("fact");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing sent
        QTest::addColumn<int>("reloads");
        // The starting values: the "same" rows pick exactly these again, and nothing may be sent
        // then.
        const QJsonObject lead{{"source", "GOOGLE"}, {"lead_category", "WARM"}, {"lead_star", 2}};
        const int source = int(LeadFact::Source), category = int(LeadFact::Category),
                  stars = int(LeadFact::StarRating);
        QTest::newRow("source") << source << lead << "leadSourceMenu"
                                << "radioRow_JUST_DIAL" << QJsonObject{{"source", "JUST_DIAL"}}
                                << 1;
        QTest::newRow("same source") << source << lead << "leadSourceMenu"
                                     << "radioRow_GOOGLE" << QJsonObject{} << 0;
        // A new category does not reload the timeline, while a new source or rating does; hence 0
        // here and 1 there.
        QTest::newRow("category") << category << lead << "leadCategoryMenu"
                                  << "radioRow_HOT" << QJsonObject{{"lead_category", "HOT"}} << 0;
        QTest::newRow("same category") << category << lead << "leadCategoryMenu"
                                       << "radioRow_WARM" << QJsonObject{} << 0;
        QTest::newRow("no category yet")
            << category << QJsonObject{} << "leadCategoryMenu"
            << "radioRow_COLD" << QJsonObject{{"lead_category", "COLD"}} << 0;
        QTest::newRow("rating") << stars << lead << "leadStarMenu"
                                << "star_5" << QJsonObject{{"lead_star", 5}} << 1;
        QTest::newRow("same rating") << stars << lead << "leadStarMenu"
                                     << "star_2" << QJsonObject{} << 0;
        QTest::newRow("first rating") << stars << QJsonObject{} << "leadStarMenu"
                                      << "star_1" << QJsonObject{{"lead_star", 1}} << 1;
    }
    void menusSendOnlyAChange()
    {
        QFETCH(int, fact);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, menu);
        QFETCH(QString, row);
        QFETCH(QJsonObject, sent);
        OverviewPane pane(overviewLead("NEW", extra));
        // The task runs up to the point where it waits for the pick, so the menu is already open
        // when this returns.
        auto task = pane.edits->edit(LeadFact(fact), QPoint(40, 40));
        auto *popup = pane.find<QMenu>(menu);
        QVERIFY(popup);
        if (fact != int(LeadFact::StarRating)) {
            // Without a category the text is empty, and no row is called just "radioRow_", so the
            // loop then expects every row to be unselected.
            const QString selected =
                extra.value(menu == "leadSourceMenu" ? "source" : "lead_category").toString();
            for (auto *r : popup->findChildren<QPushButton *>())
                QCOMPARE(r->property("selected").toBool(),
                         r->objectName() == "radioRow_" + selected);
        }
        click(child<QWidget>(popup, row));
        // A QCoro task can be moved but not copied. It ends once the pick has been sent and
        // answered.
        await(std::move(task));
        const auto requests = m_backend->requests("PATCH", kLeadPatch);
        QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
        QCOMPARE(pane.patched.size(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            // Compares the whole body, so a field sent along with the changed one would fail here.
            QCOMPARE(requests.first().json().toObject(), sent);
            const Lead &l = pane.patched.first();
            if (sent.contains("source"))
                QCOMPARE(l.source.value_or(""), sent.value("source").toString());
            if (sent.contains("lead_category"))
                QCOMPARE(l.leadCategory.value_or(""), sent.value("lead_category").toString());
            if (sent.contains("lead_star"))
                QCOMPARE(l.leadStar.value_or(0), sent.value("lead_star").toInt());
        }
        QTEST(pane.timelineReloads, "reloads");
        // After the pick the menu may be deleted already or just hidden; both are fine.
        QVERIFY(!pane.find<QMenu>(menu) || !pane.find<QMenu>(menu)->isVisible());
    }

    void menuClosedWithoutAPickSendsNothing()
    {
        OverviewPane pane(overviewLead("NEW"));
        auto task = pane.edits->openCategoryMenu(QPoint(40, 40));
        // Closing the menu must end the waiting task as well, or the await that follows would
        // never return.
        pane.find<QMenu>("leadCategoryMenu")->close();
        await(std::move(task));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void menuFailuresShowTheirMessages_data()
    {
        QTest::addColumn<int>("fact");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("message");
        // The same 400 answer gives two texts: the source edit picks the server's message out of
        // the body, while the category edit shows the whole exception text.
        QTest::newRow("source: the server message")
            << int(LeadFact::Source) << "leadSourceMenu"
            << "radioRow_WEBSITE"
            << "Failed to update source: Not a valid choice.";
        QTest::newRow("category: the full text")
            << int(LeadFact::Category) << "leadCategoryMenu"
            << "radioRow_HOT"
            << "Failed to update category: Exception: {\"source\":[\"Not a valid choice.\"]}";
    }
    void menuFailuresShowTheirMessages()
    {
        QFETCH(int, fact);
        QFETCH(QString, menu);
        QFETCH(QString, row);
        m_backend->on(
            "PATCH", kLeadPatch,
            FakeBackend::json(400, QJsonObject{{"source", QJsonArray{"Not a valid choice."}}}));
        OverviewPane pane(overviewLead("NEW"));
        auto task = pane.edits->edit(LeadFact(fact), QPoint(40, 40));
        click(child<QWidget>(pane.find<QMenu>(menu), row));
        await(std::move(task));
        QTEST(overviewSnack(pane.widget.get()), "message");
        // A refused edit leaves the list and the timeline as they were.
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(pane.timelineReloads, 0);
    }

    void remarks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // "" nothing sent
        QTest::newRow("trimmed") << "  Call after Diwali \n"
                                 << "Call after Diwali";
        // Unlike the menus, the remarks are sent even when the text has not changed.
        QTest::newRow("same text again") << "Old remark"
                                         << "Old remark";
        // Blanks alone are trimmed to nothing, and then nothing is sent: the old remark cannot be
        // removed in this way.
        QTest::newRow("emptied") << "   "
                                 << "";
    }
    void remarks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // The lead is CONVERTED on purpose. Its other facts are locked, as lockedLeadOpensNothing
        // shows, but the remarks can still be edited.
        OverviewPane pane(overviewLead("CONVERTED", {{"remarks", "Old remark"}}));
        auto task = pane.edits->editRemarks();
        auto *sheet = pane.find<LeadRemarksSheet>("remarksSheet");
        QVERIFY(sheet);
        QCOMPARE(child<QPlainTextEdit>(sheet, "remarksField")->toPlainText(),
                 QStringLiteral("Old remark"));
        child<QPlainTextEdit>(sheet, "remarksField")->setPlainText(typed);
        click(sheet, "leadSheetPrimary");
        await(std::move(task));
        const auto requests = m_backend->requests("PATCH", kLeadPatch);
        QCOMPARE(requests.size(), sent.isEmpty() ? 0 : 1);
        // Remarks go through the refresh hook and not the timeline one, so this is the counter to
        // watch.
        QCOMPARE(pane.refreshes, sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty()) {
            QCOMPARE(requests.first().json().toObject(), QJsonObject({{"remarks", sent}}));
            QCOMPARE(pane.patched.first().remarks.value_or(""), sent);
        }
    }

    void remarksFailureShowsTheFullText()
    {
        // Here the server sends the message as plain text and not in a list; the snack bar shows
        // the body as it came.
        m_backend->on("PATCH", kLeadPatch,
                      FakeBackend::json(400, QJsonObject{{"remarks", "Too long"}}));
        OverviewPane pane(overviewLead("NEW"));
        auto task = pane.edits->editRemarks();
        auto *sheet = pane.find<LeadRemarksSheet>("remarksSheet");
        child<QPlainTextEdit>(sheet, "remarksField")->setPlainText("Note");
        click(sheet, "leadSheetPrimary");
        await(std::move(task));
        QCOMPARE(overviewSnack(pane.widget.get()),
                 QStringLiteral("Failed to save remarks: Exception: {\"remarks\":\"Too long\"}"));
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(pane.refreshes, 0);
    }

    void products_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QVariant>("sent"); // invalid: nothing sent
        QTest::addColumn<int>("recoveryPosts");
        // The new code goes to the end of the list. Adding RECOVERY also opens a recovery case,
        // hence the one POST.
        QTest::newRow("RECOVERY added") << QStringList{"UL_PRE_IPO"} << QStringList{"RECOVERY"}
                                        << QVariant(QStringList{"UL_PRE_IPO", "RECOVERY"}) << 1;
        // RECOVERY was there before, so its case is not opened a second time.
        QTest::newRow("another code beside RECOVERY")
            << QStringList{"RECOVERY"} << QStringList{"UL_PRE_IPO"}
            << QVariant(QStringList{"RECOVERY", "UL_PRE_IPO"}) << 0;
        // A valid variant holding an empty list: the empty list itself must be sent. The last
        // row's invalid variant means that no request is made at all.
        QTest::newRow("every product removed")
            << QStringList{"UL_PRE_IPO"} << QStringList{"UL_PRE_IPO"} << QVariant(QStringList{})
            << 0;
        // The second tap undoes the first. The products end as they began, so saving sends
        // nothing.
        QTest::newRow("tapped on and off")
            << QStringList{"UL_PRE_IPO"} << QStringList{"RECOVERY", "RECOVERY"} << QVariant() << 0;
    }
    void products()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, taps);
        QFETCH(QVariant, sent);
        m_backend->on("POST", kLeadRecovery,
                      FakeBackend::json(201, QJsonObject{{"case", QJsonObject{{"id", 9}}}}));
        OverviewPane pane(overviewLead("NEW", {{"products", QJsonArray::fromStringList(start)}}));
        // The products open in a sheet and not in a menu at the cursor, so the position does not
        // matter.
        auto task = pane.edits->edit(LeadFact::Product, QPoint());
        auto *sheet = pane.find<LeadProductsSheet>("productsSheet");
        QVERIFY(sheet);
        for (const QString &code : taps) {
            // The chips are drawn afresh after a tap; the old ones go later.
            QWidget *chip = nullptr;
            QVERIFY(waitUntil([&] {
                // For a moment an old and a new chip can share one name. The hidden one is
                // skipped, as a tap on it would be lost.
                for (QWidget *w : sheet->findChildren<QWidget *>("productChip_" + code))
                    if (w->isVisibleTo(sheet))
                        chip = w;
                return chip != nullptr;
            }));
            click(chip);
        }
        click(sheet, "leadSheetPrimary");
        await(std::move(task));
        const auto patches = m_backend->requests("PATCH", kLeadPatch);
        QCOMPARE(patches.size(), sent.isValid() ? 1 : 0);
        if (sent.isValid()) {
            QCOMPARE(patches.first().json().toObject(),
                     QJsonObject({{"products", QJsonArray::fromStringList(sent.toStringList())}}));
            QCOMPARE(pane.patched.size(), 1);
            QCOMPARE(pane.patched.first().products, sent.toStringList());
            QCOMPARE(pane.timelineReloads, 1);
        } else {
            QVERIFY(pane.patched.isEmpty());
        }
        const auto posts = m_backend->requests("POST", kLeadRecovery);
        QTEST(int(posts.size()), "recoveryPosts");
        if (!posts.isEmpty()) {
            // The case is sent as form parts and not as JSON, so the flag is the text "false".
            QCOMPARE(posts.first().part("follow_up_stage")->data, QByteArray("INITIAL_DISCUSSION"));
            QCOMPARE(posts.first().part("send_to_backend")->data, QByteArray("false"));
        }
    }

    // The list is saved but the case is not: the sheet stays open with the error and the list
    // shows the products the server now holds.
    void recoveryCaseFailureKeepsTheSheetOpen()
    {
        m_backend->on("POST", kLeadRecovery,
                      FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        OverviewPane pane(overviewLead("NEW", {{"products", QJsonArray{"UL_PRE_IPO"}}}));
        // Two requests follow one click on save: the PATCH of the products, which works, and then
        // the POST of the case, which fails.
        auto task = pane.edits->editProducts();
        auto *sheet = pane.find<LeadProductsSheet>("productsSheet");
        click(child<QWidget>(sheet, "productChip_RECOVERY"));
        click(sheet, "leadSheetPrimary");
        // The list is patched after the PATCH, before the POST has failed. Waiting for the end of
        // the saving as well makes sure that the error is there to read.
        QVERIFY(waitUntil([&] { return !pane.patched.isEmpty() && !sheet->isSaving(); }));
        QVERIFY(child<QLabel>(sheet, "leadSheetError")
                    ->text()
                    .startsWith("Failed to save recovery case: "));
        QCOMPARE(pane.patched.first().products, (QStringList{"UL_PRE_IPO", "RECOVERY"}));
        // The sheet is still open and the task still waiting, so it has to be closed by hand
        // before the await.
        click(sheet, "leadSheetCancel");
        await(std::move(task));
        // Cancelling neither takes back the saved products nor hands them on again.
        QCOMPARE(pane.patched.size(), 1);
        QCOMPARE(pane.timelineReloads, 0);
    }

    void factsOpenTheirEdit()
    {
        OverviewPane pane(overviewLead("NEW", {{"city", "Old"}}));
        // Awaited at once, with nobody to click: these facts pass on to the full edit form through
        // the hook and do not wait for it.
        await(pane.edits->edit(LeadFact::OnboardingAs, QPoint()));
        await(pane.edits->edit(LeadFact::AssignedTo, QPoint()));
        QCOMPARE(pane.forms, (QList<LeadEditForm::Section>{LeadEditForm::Section::Onboarding,
                                                           LeadEditForm::Section::Assignment}));

        auto task = pane.edits->edit(LeadFact::City, QPoint());
        auto *sheet = pane.find<LeadTextEditSheet>();
        QVERIFY(sheet);
        // The blanks around the city are typed on purpose; "Pune" without them is what must be
        // sent and shown.
        typeText(sheet, "inlineEditField", " Pune ");
        click(sheet, "leadSheetPrimary");
        await(std::move(task));
        QCOMPARE(m_backend->requests("PATCH", kLeadPatch).first().json().toObject(),
                 QJsonObject({{"city", "Pune"}}));
        QCOMPARE(pane.patched.first().city.value_or(""), QStringLiteral("Pune"));
        QCOMPARE(pane.timelineReloads, 1);
    }

    void lockedLeadOpensNothing()
    {
        OverviewPane pane(overviewLead("CONVERTED"));
        await(pane.edits->edit(LeadFact::AssignedTo, QPoint()));
        // Kept and checked before it is awaited: if a menu did open, the check below fails, where
        // awaiting first would wait for a pick that never comes.
        auto task = pane.edits->edit(LeadFact::Source, QPoint());
        QVERIFY(pane.forms.isEmpty());
        QVERIFY(!pane.find<QMenu>("leadSourceMenu"));
        await(std::move(task));
    }

    // A sheet that returns after the pane moved to another lead patches nothing.
    void sheetAnswerForAnotherLeadIsDropped()
    {
        OverviewPane pane(overviewLead("NEW", {{"city", "Old"}}));
        auto task = pane.edits->edit(LeadFact::City, QPoint());
        auto *sheet = pane.find<LeadTextEditSheet>();
        typeText(sheet, "inlineEditField", "Pune");
        // The pane moves to lead 42 while the sheet of lead 41 is open. The save still goes to 41,
        // but its result must not be written over the lead now shown.
        pane.current = lead_list_test::lead(42, "NEW", "2025-03-01T10:00:00Z");
        click(sheet, "leadSheetPrimary");
        await(std::move(task));
        // The edit is not lost: the server gets it, and only the hand-over to the list is dropped.
        QCOMPARE(m_backend->requests("PATCH", kLeadPatch).size(), 1);
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(pane.timelineReloads, 0);
    }

    // The recovery section's quote callbacks hand it the status change to await: the task
    // ends only once the server answered it.
    void quoteCallbacksAreAwaited()
    {
        // Static, so the factory can reach it without a capture and it stays valid as long as the
        // factory is set. It therefore keeps its value between runs and is emptied first.
        static std::optional<lead_case_blocks::RecoveryCallbacks> handed;
        handed.reset();
        lead_case_blocks::setRecoverySectionFactory(
            [](const Lead &, lead_case_blocks::RecoveryCallbacks callbacks, QWidget *parent) {
                handed = callbacks;
                return new QLabel(QStringLiteral("recovery section"), parent);
            });
        OverviewPane pane(overviewLead("NEW", {{"products", QJsonArray{"RECOVERY"}}}));
        // The overview builds the recovery block while the pane is being constructed, so the
        // callbacks have arrived by now.
        QVERIFY(handed && handed->quotePending);
        m_backend->on(
            "GET", kLeadRecovery,
            FakeBackend::json(
                200, QJsonObject{{"case", QJsonObject{{"id", 5}, {"intake_form", overviewIntake()}}}}));
        m_backend->on("POST", "/api/leads/41/engaged/",
                      FakeBackend::json(201, QJsonObject{{"status", "INTERESTED"},
                                                         {"engaged_product", "IEPF"},
                                                         {"engaged_detail", "QUOTE_PENDING"}}));
        m_backend->hold("POST", "/api/leads/41/engaged/");
        // Called as the recovery section would call it. With the POST held, the task must still be
        // unfinished; one that was ready here would have let go of the request.
        QCoro::Task<> logging = handed->quotePending();
        QVERIFY(m_backend->waitForHeld("POST", "/api/leads/41/engaged/", 1));
        QVERIFY(!logging.isReady());
        m_backend->release("POST", "/api/leads/41/engaged/");
        QVERIFY(waitUntil([&logging] { return logging.isReady(); }));
        QCOMPARE(m_backend->requests("POST", "/api/leads/41/engaged/").size(), 1);
        // The callbacks belong to this pane, which ends with the test, so they are not kept beyond
        // it.
        handed.reset();
    }

    void caseFormCallbacks()
    {
        OverviewPane pane(
            overviewLead("NEW", {{"city", "Old"}, {"state", "Goa"}, {"email", "a@b.in"}}));
        // The state is left blank on purpose. A blank part of the place does not wipe what the
        // lead has, so "Goa" stays while the city and the pincode are taken over.
        pane.edits->placeSaved(LeadPlace{"Pune", "", "411001"});
        pane.edits->emailReported("new@mail.in");
        // Neither callback talks to the server; they just bring the lead shown up to date.
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(pane.patched.size(), 2);
        QCOMPARE(pane.patched[0].city.value_or(""), QStringLiteral("Pune"));
        QCOMPARE(pane.patched[0].state.value_or(""), QStringLiteral("Goa"));
        QCOMPARE(pane.patched[0].pincode.value_or(""), QStringLiteral("411001"));
        QCOMPARE(pane.patched[1].email.value_or(""), QStringLiteral("new@mail.in"));

        m_backend->on(
            "GET", kLeadRecovery,
            FakeBackend::json(
                200, QJsonObject{{"case", QJsonObject{{"id", 5}, {"intake_form", overviewIntake()}}}}));
        // Both quotes get this one answer, so the checks at the end look at the bodies sent and
        // not at the resulting lead.
        m_backend->on("POST", "/api/leads/41/engaged/",
                      FakeBackend::json(201, QJsonObject{{"status", "INTERESTED"},
                                                         {"engaged_product", "IEPF"},
                                                         {"engaged_detail", "QUOTE_SHARED"}}));
        // Awaited one after the other, so the first request is certainly the pending one and the
        // second the shared one.
        await(pane.edits->quotePending());
        await(pane.edits->quoteShared());
        const auto logs = m_backend->requests("POST", "/api/leads/41/engaged/");
        QCOMPARE(logs.size(), 2);
        QCOMPARE(logs[0].json().toObject(),
                 QJsonObject({{"product", "IEPF"}, {"detail", "QUOTE_PENDING"}}));
        QCOMPARE(logs[1].json().toObject(),
                 QJsonObject({{"product", "IEPF"}, {"detail", "QUOTE_SHARED"}}));
    }
};
NORVANE_TEST(TstLeadFactEdits)

#include "tst_lead_overview.moc"
