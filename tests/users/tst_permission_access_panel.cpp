/*
 * Drives the permission panel the way a form would: a small host owns the inputs, answers toggle
 * and reset requests by changing its own selection, and hands everything back through setInputs().
 * The tests click widgets found by object name, then read both the requests the host recorded and
 * the labels shown afterwards. The figures come from three inputs per portal: the catalogue, the
 * baseline given by the role and the current selection. A test that edits the inputs must call
 * apply() before it looks at the panel again. Two tests leave the panel out and call the catalogue
 * reader and the summary functions directly.
 */
#include "support/norvane_test.h"
#include "core/widgets/loaded_state.h"
#include "support/widget_helpers.h"

#include "features/users/models/permission_access_rules.h"
#include "features/users/widgets/permission_access_panel.h"

#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using norvane::test::child;
using norvane::test::findChildWidget;
using norvane::test::waitUntil;

namespace {

// Knows two areas: a category other than "sales" gets the Payments label and order 2, so a third
// area needs more than a new string.
QJsonObject perm(const QString &code, const QString &name, const QString &category, int order,
                 const QJsonObject &extra = {})
{
    QJsonObject o{{"code", code},
                  {"name", name},
                  {"category", category},
                  {"category_label", category == "sales" ? "Sales" : "Payments"},
                  {"category_order", category == "sales" ? 1 : 2},
                  {"order", order}};
    // Runs last and replaces keys already set, so an entry can override a default as well as add
    // fields such as risk or implied_by.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// CRM: Sales (view, approve with view implied by it, a legacy code) and Payments (record, a
// high-risk refund).
QJsonArray crmCatalogue()
{
    // Three sales and two payments entries. Texts checked below, such as "2 of 5 on", depend on
    // these counts, so adding an entry changes them.
    return QJsonArray{
        perm("sale.view", "View sales", "sales", 1,
             {{"implied_by", QJsonArray{"sale.approve"}}, {"summary", "See every sale"}}),
        perm("sale.approve", "Approve sales", "sales", 2, {{"risk", "medium"}}),
        perm("sale.old", "Old sale flag", "sales", 3, {{"enforced", "none"}}),
        perm("pay.record", "Record payments", "payments", 1, {{"menus", QJsonArray{"Payments"}}}),
        perm("pay.refund", "Refund payments", "payments", 2, {{"risk", "high"}}),
    };
}

// A host that keeps the selection and applies the panel's requests, as the forms do.
struct PanelHost
{
    PermissionAccessPanel panel;
    PermissionAccessPanel::Inputs in;
    // One line per toggle request, as in "CRM sale.view,sale.approve on", with the codes in the
    // order the panel sent them. Resets are not recorded here.
    QStringList toggles;

    // Starts without any change, as selection and baseline hold the same two codes. A width of
    // 1000 brings up the area rail, see searchFiltersAndAreas().
    explicit PanelHost(bool editable = true, int width = 700)
    {
        in.portals = {"CRM"};
        in.catalog.insert("CRM", crmCatalogue());
        in.baseline.insert("CRM", {"sale.view", "pay.record"});
        in.selected.insert("CRM", {"sale.view", "pay.record"});
        in.canEdit.insert("CRM", editable);
        in.roleLabel = QStringLiteral("Officer");
        in.roleChosen = true;
        // Both callbacks capture this and are handed to the panel with the inputs, so they are
        // valid only as long as this host lives.
        in.onToggle = [this](const QString &portal, const QStringList &codes, bool on) {
            toggles << QStringLiteral("%1 %2 %3")
                           .arg(portal, QStringList(codes).join(','), on ? "on" : "off");
            // value() returns a copy, and an empty set for an unknown portal, so the edited set
            // has to be inserted again below.
            QSet<QString> sel = in.selected.value(portal);
            // The casts give both branches the type void; insert() and remove() return different
            // types, which the conditional operator could not combine.
            for (const QString &c : codes)
                on ? void(sel.insert(c)) : void(sel.remove(c));
            in.selected.insert(portal, sel);
            apply();
        };
        // Puts the whole baseline back, which drops added codes as well as restoring removed ones.
        in.onReset = [this](const QString &portal) {
            in.selected.insert(portal, in.baseline.value(portal));
            apply();
        };
        panel.resize(width, 900);
        apply();
        panel.show();
    }

    void apply() { panel.setInputs(in); }
    // The label has to exist, as the result is dereferenced at once; ask has() about one that may
    // be absent.
    QString text(const QString &name) const { return child<QLabel>(&panel, name)->text(); }
    bool has(const QString &name) const { return findChildWidget<QWidget>(&panel, name); }
    // The row must be there already, and rows exist only in an open group, so call openGroups()
    // first.
    QStringList badges(const QString &code) const
    {
        QStringList out;
        for (QLabel *l :
             child<QWidget>(&panel, "permRow_" + code)->findChildren<QLabel *>("permBadge"))
            out << l->text();
        return out;
    }
    // Can be called repeatedly. A group without checkboxes is a closed one, and only that gets the
    // click; clicking an open group would close it again.
    void openGroups()
    {
        for (const QString &area : {QStringLiteral("sales"), QStringLiteral("payments")}) {
            // Null when a search or filter has removed the area. The toggle can be missing too,
            // for instance when the catalogue has a single area.
            QWidget *g = findChildWidget<QWidget>(&panel, "permGroup_" + area);
            if (g && has("permGroupToggle_" + area) && g->findChildren<QCheckBox *>().isEmpty())
                norvane::test::click(&panel, "permGroupToggle_" + area);
        }
    }
};

} // namespace

// Qt Test runs the private slots one by one. Those that need a panel build their own host, so no
// selection carries over from one to the next.
class TstPermissionAccessPanel : public QObject
{
    Q_OBJECT
private slots:
    // Three inputs give two permissions: the string is skipped, and the object with only a code is
    // filled up with defaults.
    void readsCatalogueEntriesWithDefaults()
    {
        const QList<PermissionAccessPerm> perms = permission_access::readCatalogue(QJsonArray{
            QJsonObject{{"code", "z.bare"}},
            QJsonObject{{"code", "m.one"},
                        {"name", "Module one"},
                        {"module", "payroll"},
                        {"module_label", "Payroll"},
                        {"module_order", 2.7},
                        {"order", 1}},
            "not an object",
        });
        QCOMPARE(perms.size(), 2);
        QCOMPARE(perms.at(0).category, QStringLiteral("payroll")); // order 2 before 999
        // The module fields stand in for the category ones when an entry has no category.
        QCOMPARE(perms.at(0).categoryLabel, QStringLiteral("Payroll"));
        // 2.7 is cut to 2, not rounded to 3.
        QCOMPARE(perms.at(0).categoryOrder, 2);
        const PermissionAccessPerm &bare = perms.at(1);
        // The code doubles as the name when none is given.
        QCOMPARE(bare.name, QStringLiteral("z.bare"));
        QCOMPARE(bare.category, QStringLiteral("other"));
        QCOMPARE(bare.categoryLabel, QStringLiteral("Other"));
        QCOMPARE(bare.order, 999);
        QCOMPARE(bare.categoryOrder, 999);
        QCOMPARE(bare.risk, QStringLiteral("low"));
        QCOMPARE(bare.enforced, QStringLiteral("server"));
        QVERIFY(bare.impliedBy.isEmpty() && bare.menus.isEmpty() && !bare.legacy);
    }

    // Row state and portal figures follow different rules. A row treats a permission held through
    // another one as on and unchanged, while the figures compare the bare selection with the
    // baseline.
    void impliedPermissionIsLockedAndNeverChanged()
    {
        PanelHost host;
        host.openGroups();
        // Approve on: view is held through it, cannot be switched and is not "changed".
        norvane::test::click(&host.panel, "permRow_sale.approve");
        // Only the clicked code is requested; sale.view was on already and is not sent along.
        QCOMPARE(host.toggles, QStringList{"CRM sale.approve on"});
        QCheckBox *view = child<QCheckBox>(&host.panel, "permCheck_sale.view");
        QVERIFY(view->isChecked());
        QVERIFY(!view->isEnabled());
        QVERIFY(host.badges("sale.view").contains("Comes with Approve sales"));
        QVERIFY(!host.badges("sale.view").contains("Taken away"));
        // Clicking the locked row asks nothing.
        norvane::test::click(&host.panel, "permRow_sale.view");
        // Still the single request from approve.
        QCOMPARE(host.toggles.size(), 1);
        // The selection drops view (as a role change may do): the row stays on and unchanged,
        // yet the whole-portal figures count it as taken away.
        host.in.selected["CRM"].remove("sale.view");
        host.apply();
        QVERIFY(child<QCheckBox>(&host.panel, "permCheck_sale.view")->isChecked());
        QVERIFY(!host.badges("sale.view").contains("Taken away"));
        // The selection is now approve and record, the baseline view and record. So view is the
        // one taken away, approve the one added, and the tab adds them up to 2.
        QCOMPARE(host.text("permStatTakenAwayValue"), QStringLiteral("-1"));
        QCOMPARE(host.text("permStatAddedValue"), QStringLiteral("+1"));
        QCOMPARE(host.text("permTabChanged_CRM"), QStringLiteral("2 changed"));
        // The changed filter shows only approve.
        norvane::test::click(&host.panel, "permFilter_changed");
        QVERIFY(host.has("permRow_sale.approve"));
        // view is missing from the selection and so differs from the baseline, but its row counts
        // as unchanged because approve holds it.
        QVERIFY(!host.has("permRow_sale.view"));
        // The detail dialog explains the hold.
        norvane::test::click(&host.panel, "permFilter_all");
        // Clicks only what is closed, so it works whether or not the filter change left the groups
        // open.
        host.openGroups();
        norvane::test::click(&host.panel, "permInfo_sale.view");
        QDialog *dialog = norvane::test::waitForDialog("permDetailDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "permDetailPerson")->text(),
                 QStringLiteral("Comes with Approve sales -- held while that is on."));
        // sale.view has no risk in the catalogue, so the default "low" is what gets explained.
        QCOMPARE(child<QLabel>(dialog, "permDetailRisk")->text(),
                 QStringLiteral("Low -- read-only."));
        norvane::test::click(dialog, "permDetailClose");
        // Waits because the dialog may outlast the click for a moment, and makes sure none is left
        // open for the next test.
        QVERIFY(waitUntil([] { return !norvane::test::openDialog("permDetailDialog"); }));
    }

    void changesShowAndResetToTheRole()
    {
        // Selection and baseline start equal, so the click on refund accounts for every change
        // reported below.
        PanelHost host;
        host.openGroups();
        norvane::test::click(&host.panel, "permCheck_pay.refund");
        // mid(1) passes over the first badge and then demands exactly one more.
        QCOMPARE(host.badges("pay.refund").mid(1), QStringList{"Added for them"});
        // record was on already and refund makes it two of two; only refund differs from the
        // baseline.
        QCOMPARE(host.text("permGroupCount_payments"),
                 QStringLiteral("2 of 2 on  ·  1 changed for them"));
        // An area counts as soon as one of its codes is on: sales has just view, one of three, and
        // is still listed.
        QCOMPARE(host.text("permSummarySentence"),
                 QStringLiteral("On CRM they can work in 2 of 2 areas: Sales, Payments. Starts "
                                "from the Officer role, 1 added -- for this person only; the role "
                                "itself is unchanged."));
        // record is on as well but stays out of the warning, as it has no risk set and so counts
        // as low.
        QCOMPARE(host.text("permSummaryHighRisk"), QStringLiteral("⚠ High-risk: Refund payments."));
        QCOMPARE(child<QPushButton>(&host.panel, "permSummaryReset")->text(),
                 QStringLiteral("Reset to Officer"));
        norvane::test::click(&host.panel, "permSummaryReset");
        // The reset travels through onReset, so the host's own selection has to equal the baseline
        // again.
        QCOMPARE(host.in.selected.value("CRM"), (QSet<QString>{"sale.view", "pay.record"}));
        QVERIFY(!host.has("permSummaryReset"));
        QVERIFY(host.text("permSummarySentence").endsWith(" Exactly what the Officer role gives."));
        // The total takes in all five catalogue entries, the legacy sale.old among them.
        QCOMPARE(host.text("permTabStatus_CRM"), QStringLiteral("2 of 5 on"));
        // Without changes there is no label at all, rather than one saying 0.
        QVERIFY(!host.has("permTabChanged_CRM"));
    }

    void bulkSwitchesLeaveLegacyCodesOutOfTurningOn()
    {
        PanelHost host;
        // view is on but approve is still off, so the button offers to turn on.
        QCOMPARE(child<QPushButton>(&host.panel, "permBulk_sales")->text(),
                 QStringLiteral("Turn all on"));
        norvane::test::click(&host.panel, "permBulk_sales");
        // view is sent although it is on already; sale.old, whose enforced is "none", is left out.
        QCOMPARE(host.toggles.last(), QStringLiteral("CRM sale.view,sale.approve on"));
        // sale.old is still off, but a legacy code does not keep the area from counting as all on.
        QCOMPARE(child<QPushButton>(&host.panel, "permBulk_sales")->text(),
                 QStringLiteral("Turn all off"));
        norvane::test::click(&host.panel, "permBulk_sales");
        // Turning off takes in the legacy code too, so one that is still held can be removed this
        // way.
        QCOMPARE(host.toggles.last(), QStringLiteral("CRM sale.view,sale.approve,sale.old off"));

        // An area of legacy codes only has no bulk button.
        host.in.catalog["CRM"] =
            QJsonArray{perm("x.old", "Old", "sales", 1, {{"enforced", "none"}}),
                       perm("pay.record", "Record", "payments", 1)};
        host.apply();
        // With x.old alone there is no code the button could turn on.
        QVERIFY(!host.has("permBulk_sales"));
        QVERIFY(host.has("permBulk_payments"));
    }

    void codesBeyondTheEditorsOwnAccessStayOff()
    {
        PanelHost host;
        // Refuses both payments codes: refund is off and outside the role, record is on and part
        // of it. That puts both cases into one area.
        host.in.mayGrant = [](const QString &, const QString &code) {
            return code != u"pay.refund" && code != u"pay.record";
        };
        host.apply();
        host.openGroups();
        // Off and not held by the editor: shown, marked, not switchable.
        QVERIFY(!child<QCheckBox>(&host.panel, "permCheck_pay.refund")->isEnabled());
        QVERIFY(host.badges("pay.refund").contains(QStringLiteral("Beyond your own access")));
        norvane::test::click(&host.panel, "permRow_pay.refund");
        QVERIFY(host.toggles.isEmpty());
        // The area counts as all on, so its bulk button turns everything off.
        QCOMPARE(child<QPushButton>(&host.panel, "permBulk_payments")->text(),
                 QStringLiteral("Turn all off"));
        norvane::test::click(&host.panel, "permBulk_payments");
        // refund is sent although it was off and may not be granted; the limit applies to turning
        // on, not off.
        QCOMPARE(host.toggles.last(), QStringLiteral("CRM pay.record,pay.refund off"));
        // A code of the role can always come back; turning all on skips the rest.
        QCOMPARE(child<QPushButton>(&host.panel, "permBulk_payments")->text(),
                 QStringLiteral("Turn all on"));
        norvane::test::click(&host.panel, "permBulk_payments");
        QCOMPARE(host.toggles.last(), QStringLiteral("CRM pay.record on"));
        QVERIFY(!host.in.selected.value("CRM").contains("pay.refund"));
    }

    void viewOnlyPortalOffersNoSwitches()
    {
        PanelHost host(false);
        // Creates a difference from the baseline, the state in which an editable portal offers a
        // reset. Otherwise the missing permSummaryReset would prove nothing.
        host.in.selected["CRM"].insert("pay.refund");
        host.apply();
        host.openGroups();
        QVERIFY(!host.has("permBulk_sales"));
        QVERIFY(!host.has("permSummaryReset"));
        // record is an ordinary code that is on, so the missing right to edit is what disables it.
        QVERIFY(!child<QCheckBox>(&host.panel, "permCheck_pay.record")->isEnabled());
        norvane::test::click(&host.panel, "permRow_pay.record");
        // The row has to ignore the click as well, not just its checkbox.
        QVERIFY(host.toggles.isEmpty());
        QCOMPARE(host.text("permSummaryViewOnly"),
                 QStringLiteral("View only -- only Role Management users can change CRM "
                                "permissions."));
    }

    void portalsLoadingOrWithoutCatalogue()
    {
        PanelHost host;
        host.in.portals = QStringList{"HRMS", "CRM", "LMS"};
        // CRM keeps the catalogue from the host while HRMS has none, so loading is checked with
        // and without one.
        host.in.loadingPortals = {"HRMS", "CRM"};
        host.in.selected["LMS"] = {"x"};
        // x against y would make two changes, which must not be counted for a portal without a
        // catalogue.
        host.in.baseline["LMS"] = {"y"};
        host.apply();
        QCOMPARE(host.text("permTabStatus_HRMS"), QStringLiteral("Loading..."));
        QCOMPARE(host.text("permTabStatus_CRM"), QStringLiteral("Loading...")); // has a catalogue
        // Whether HRMS or CRM is active at this point, it is loading, so the block has to show.
        QVERIFY(host.has("permPortalLoading"));
        norvane::test::click(&host.panel, "permTab_LMS");
        QCOMPARE(host.panel.activePortal(), QStringLiteral("LMS"));
        QCOMPARE(host.text("permTabStatus_LMS"), QStringLiteral("Follows the role"));
        QVERIFY(!host.has("permTabChanged_LMS"));
        QCOMPARE(host.text("permLockNote"),
                 QStringLiteral("On LMS this person gets exactly what the Officer role gives. "
                                "Only Role Management users can see and adjust the LMS list "
                                "here."));
        // The chosen tab falls back to the first portal when it is withdrawn.
        host.in.portals = QStringList{"CRM"};
        host.in.loadingPortals.clear();
        host.apply();
        QCOMPARE(host.panel.activePortal(), QStringLiteral("CRM"));
        // No role: the hint; no portal: the other hint.
        host.in.roleChosen = false;
        host.apply();
        QVERIFY(host.has("permPickRole"));
        // roleChosen is still false, so having no portal takes precedence over having no role.
        host.in.portals.clear();
        host.apply();
        QVERIFY(host.has("permNoPortals"));
    }

    // A catalogue that failed to load is a failure with Retry, never "follows the role".
    void failedCatalogueIsNoDecision()
    {
        PanelHost host;
        host.in.portals = QStringList{"HRMS"};
        host.in.failedPortals = {{"HRMS", QStringLiteral("Catalogue is down")}};
        QStringList retried;
        host.in.onRetry = [&retried](const QString &portal) { retried << portal; };
        host.apply();
        QCOMPARE(host.text("permTabStatus_HRMS"), QStringLiteral("Not loaded"));
        // The note would claim that the person gets what the role gives, which a failed load
        // cannot tell.
        QVERIFY(!host.has("permLockNote"));
        auto *state = child<LoadedStateView>(&host.panel, "permPortalFailed");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Catalogue is down"));
        norvane::test::click(state, "errorRetryButton");
        // Polls while events are processed, so a retry that arrives after the click has returned
        // still counts.
        QTRY_COMPARE(retried, QStringList{"HRMS"});
    }

    void searchFiltersAndAreas()
    {
        PanelHost host(true, 1000); // wide: the area rail
        QVERIFY(host.has("permRail"));
        // Two groups, both closed, each with a chevron.
        QVERIFY(host.has("permGroupToggle_sales"));
        QVERIFY(!host.has("permRow_sale.view"));
        QLineEdit *search = child<QLineEdit>(&host.panel, "permSearch");
        // Matching ignores case and needs both words; "Record payments" has only the second.
        norvane::test::typeText(search, "REFUND payments");
        // A search opens the groups; only the record holding both words is left.
        QVERIFY(host.has("permRow_pay.refund"));
        QVERIFY(!host.has("permRow_pay.record"));
        QVERIFY(!host.has("permGroup_sales"));
        QVERIFY(!host.has("permGroupToggle_payments"));
        // Codes switched on over codes left by the search: refund is the one match, and it is off.
        QCOMPARE(child<QWidget>(&host.panel, "permRail_payments")
                     ->findChild<QLabel *>("permMeterText")
                     ->text(),
                 QStringLiteral("0/1"));
        // The rail counts follow search and filter, not the chosen area.
        norvane::test::click(&host.panel, "permRail_payments");
        QCOMPARE(child<QWidget>(&host.panel, "permRail_all")
                     ->findChild<QLabel *>("permMeterText")
                     ->text(),
                 QStringLiteral("0/1"));
        norvane::test::click(&host.panel, "permFilter_on");
        // The search leaves only refund, which is off, so the "on" filter removes that as well.
        QCOMPARE(host.text("permNothing"), QStringLiteral("Nothing matches"));
        norvane::test::click(&host.panel, "permClearSearch");
        // Looks the field up again instead of using the earlier pointer, so the check is on the
        // one the panel has now.
        QVERIFY(child<QLineEdit>(&host.panel, "permSearch")->text().isEmpty());
        QVERIFY(host.has("permGroupToggle_sales")); // filter, area and search all cleared
        QVERIFY(child<QPushButton>(&host.panel, "permFilter_all")->isChecked());

        // One area only: always open, no chevron.
        host.in.catalog["CRM"] = QJsonArray{perm("pay.record", "Record", "payments", 1)};
        host.apply();
        QVERIFY(host.has("permRow_pay.record"));
        QVERIFY(!host.has("permGroupToggle_payments"));
    }

    void summaryFigures()
    {
        using namespace permission_access;
        QJsonArray eight;
        // Entries with only a code are enough, as readCatalogue() fills in the rest.
        for (int i = 0; i < 8; ++i)
            eight.append(QJsonObject{{"code", QString("c%1").arg(i)}});
        const QList<PermissionAccessPerm> perms = readCatalogue(eight);
        QCOMPARE(statsOf(perms, {"c0"}, {}).on, 1);
        // 1 of 8 is 12.5 percent, which is rounded up.
        QCOMPARE(percentOn(1, 8), 13);
        // An empty catalogue gives 0 instead of a division by zero.
        QCOMPARE(percentOn(0, 0), 0);
        // An empty selection against an empty baseline also counts as matching the role.
        QCOMPARE(summarySentence("HRMS", {}, {}, {}, "Manager"),
                 QStringLiteral("Nothing is switched on for this person on HRMS yet. Exactly "
                                "what the Manager role gives."));
        // Codes outside the catalogue are not counted as added.
        QCOMPARE(statsOf(perms, {"c0", "stray"}, {"c1"}).added, 1);
        // c1 is in the baseline but not selected, so it is the one taken away; stray has no
        // influence on this figure either.
        QCOMPARE(statsOf(perms, {"c0", "stray"}, {"c1"}).takenAway, 1);
    }
};
// The class is declared in a .cpp, so its meta-object code has to be pulled in by the .moc include
// that follows.
NORVANE_TEST(TstPermissionAccessPanel)

#include "tst_permission_access_panel.moc"
