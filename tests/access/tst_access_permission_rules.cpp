#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/access/models/permission_catalogue_model.h"
#include "features/access/models/permission_editor_state.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject rulesPerm(const QString &code, const QString &category, int order,
                      const QJsonObject &extra = {})
{
    QJsonObject o{{"code", code},         {"name", code},
                  {"category", category}, {"category_label", category.toUpper()},
                  {"category_order", 1},  {"order", order}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), *it);
    return o;
}

QList<PermissionEntry> rulesCatalogue(const QJsonArray &records)
{
    return PermissionEntry::readCatalogue(records);
}

} // namespace

// Reading the catalogue, the ticks with implied codes, the filters and the texts built from them.
class TstAccessPermissionRules : public QObject
{
    Q_OBJECT

private slots:
    void readsEntriesWithDefaults()
    {
        const PermissionEntry e = PermissionEntry::fromJson(
            QJsonObject{{"code", "view_x"}, {"admin", "explicit"}, {"module", QJsonValue::Null}});
        QCOMPARE(e.name, "view_x");
        QCOMPARE(e.category, "other");
        QCOMPARE(e.categoryLabel, "Other");
        QCOMPARE(e.categoryOrder, 999);
        QCOMPARE(e.order, 999);
        QCOMPARE(e.risk, "low");
        QCOMPARE(e.enforced, "server");
        QVERIFY(e.adminExplicit && e.adminKnown);
        QVERIFY(!e.module);
        QVERIFY(!PermissionEntry::fromJson(QJsonObject{{"code", "a"}}).adminKnown);
    }

    void refusesBadShapes_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::newRow("module not text") << QJsonObject{{"code", "a"}, {"module", 5}};
        QTest::newRow("action not text") << QJsonObject{{"code", "a"}, {"action", true}};
        QTest::newRow("implied_by not list") << QJsonObject{{"code", "a"}, {"implied_by", "b"}};
        QTest::newRow("menus not list") << QJsonObject{{"code", "a"}, {"menus", QJsonObject{}}};
    }
    void refusesBadShapes()
    {
        QFETCH(QJsonObject, record);
        // One bad record fails the whole catalogue, so a half-read list never shows.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 rulesCatalogue(QJsonArray{rulesPerm("ok", "x", 1), record}));
    }

    void sortsByCategoryOrderThenNameInCodeUnits()
    {
        const QList<PermissionEntry> all = rulesCatalogue(QJsonArray{
            QJsonObject{{"code", "z"}, {"name", "zeta"}, {"category_order", 1}},
            QJsonObject{{"code", "lower"}, {"name", "alpha"}, {"category_order", 1}, {"order", 5}},
            QJsonObject{{"code", "upper"}, {"name", "Beta"}, {"category_order", 1}, {"order", 5}},
            QJsonObject{
                {"code", "first"}, {"name", "first"}, {"category_order", 0.9}, {"order", 7}},
        });
        QStringList codes;
        for (const PermissionEntry &e : all)
            codes << e.code;
        // 0.9 truncates to 0; "Beta" sorts before "alpha"; no order counts as 999.
        QCOMPARE(codes, (QStringList{"first", "upper", "lower", "z"}));
    }

    void impliedCodesLockAndNeverJoinTheGrantedSet()
    {
        PermissionEditorState s({"approve"}, "crm");
        s.setCatalogue(rulesCatalogue(QJsonArray{
            rulesPerm("view", "sales", 1, {{"implied_by", QJsonArray{"approve", "edit"}}}),
            rulesPerm("approve", "sales", 2)}));
        const PermissionEntry &view = *s.find("view");
        QVERIFY(s.isLocked(view) && s.isOn(view));
        QVERIFY(!s.isGranted("view"));
        QCOMPARE(s.tickedTotal(), 2);

        s.toggle("approve", false);
        QVERIFY(!s.isOn(view)); // back to its own membership
        QCOMPARE(s.removed(), (QStringList{"approve"}));
        s.toggle("approve", true);
        QVERIFY(!s.isDirty());
    }

    void unknownCodesSurviveAndCountNowhere()
    {
        PermissionEditorState s({"other_portal_code", "view"}, "CRM");
        s.setCatalogue(rulesCatalogue(
            QJsonArray{rulesPerm("view", "sales", 1), rulesPerm("edit", "sales", 2)}));
        QCOMPARE(s.tickedTotal(), 1);
        QCOMPARE(s.countFor(std::nullopt), qMakePair(1, 2));
        s.toggle("edit", true);
        QCOMPARE(s.granted(), (QStringList{"other_portal_code", "view", "edit"}));
        s.discard();
        QCOMPARE(s.granted(), (QStringList{"other_portal_code", "view"}));
    }

    void filtersAndCounts()
    {
        PermissionEditorState s({"a"}, "CRM");
        s.setCatalogue(rulesCatalogue(QJsonArray{
            rulesPerm("a", "sales", 1, {{"risk", "high"}, {"summary", "Approve money"}}),
            rulesPerm("b", "sales", 2, {{"menus", QJsonArray{"Payment Desk"}}}),
            rulesPerm("c", "stock", 3, {{"enforced", "menu"}, {"details", "money moves"}})}));
        s.toggle("b", true);

        s.query = "money";
        QCOMPARE(s.visible().size(), 2);
        s.query = "desk PAYMENT"; // every word, any order, menus included
        QCOMPARE(s.visible().size(), 1);
        s.query.clear();

        s.status = PermissionEditorState::Status::Changed;
        QCOMPARE(s.visible().size(), 1);
        s.status = PermissionEditorState::Status::Off;
        QCOMPARE(s.visible().first()->code, "c");
        s.status = PermissionEditorState::Status::All;

        s.risk = "high";
        QCOMPARE(s.visible().size(), 1);
        s.risk.reset();
        s.enforcement = "menu";
        QCOMPARE(s.visible().first()->code, "c");
        s.enforcement.reset();

        // Counts follow the filters but not the chosen category.
        s.category = "stock";
        QCOMPARE(s.visible().size(), 1);
        QCOMPARE(s.countFor(std::nullopt), qMakePair(2, 3));
        QCOMPARE(s.countFor(QString("sales")), qMakePair(2, 2));
        QVERIFY(s.filtersActive());
        s.clearFilters();
        QVERIFY(!s.filtersActive());
        QCOMPARE(s.categories().size(), 2);
        QCOMPARE(s.categories().first(), qMakePair(QString("sales"), QString("SALES")));
    }

    void includedText_data()
    {
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first implying code wins, same module")
            << QStringList{"edit", "approve"} << "Included in Approve (team)";
        QTest::newRow("other module names the carrier")
            << QStringList{"edit"} << "Included in Edit stuff";
        QTest::newRow("carrier not in catalogue") << QStringList{"ghost"} << "Included";
    }
    void includedText()
    {
        QFETCH(QStringList, granted);
        QFETCH(QString, expected);
        PermissionEditorState s(granted, "CRM");
        s.setCatalogue(rulesCatalogue(QJsonArray{
            rulesPerm(
                "view", "sales", 1,
                {{"module", "sales"}, {"implied_by", QJsonArray{"ghost", "approve", "edit"}}}),
            rulesPerm("approve", "sales", 2, {{"module", "sales"}, {"action", "approve_team"}}),
            QJsonObject{{"code", "edit"},
                        {"name", "Edit stuff"},
                        {"module", "other"},
                        {"action", "edit"}}}));
        QCOMPARE(s.includedIn(*s.find("view")), expected);
    }

    void reviewWarnsOnlyForAddedHighRisk()
    {
        PermissionEditorState s({"risky_old", "ghost"}, "LMS");
        s.setCatalogue(rulesCatalogue(
            QJsonArray{rulesPerm("risky_old", "x", 1, {{"risk", "high"}, {"name", "Zed"}}),
                       rulesPerm("risky_new", "x", 2, {{"risk", "high"}, {"name", "beta"}}),
                       rulesPerm("calm", "x", 3, {{"name", "Alpha"}})}));
        s.toggle("risky_old", false);
        s.toggle("ghost", false);
        QCOMPARE(s.highRiskAdded(), 0);
        s.toggle("risky_new", true);
        s.toggle("calm", true);
        QCOMPARE(s.highRiskAdded(), 1);
        const auto lines = s.reviewLines();
        QStringList labels;
        for (const auto &l : lines)
            labels << QString("%1%2%3").arg(l.added ? "+" : "-", l.label, l.highRisk ? "!" : "");
        QCOMPARE(labels, (QStringList{"+Alpha", "+beta!", "-Zed!", "-ghost"}));
        QCOMPARE(s.highRiskNote(), "personal data, portal-wide settings or who can do what");
        QCOMPARE(PermissionEditorState::countedChanges(1, "unsaved change"), "1 unsaved change");
        QCOMPARE(PermissionEditorState::countedChanges(2, "unsaved change"), "2 unsaved changes");
    }

    void marksEveryMatchOfEveryWord()
    {
        const QList<bool> marks = PermissionEditorState::matchMarks("aaa Sales", "  aa  sal ");
        QString shown;
        for (bool m : marks)
            shown += m ? '^' : '.';
        // "aa" matches once in "aaa" (no overlap); "sal" is case-insensitive.
        QCOMPARE(shown, "^^..^^^..");
    }

    void modelFoldsGroupsUnlessSearching()
    {
        PermissionEditorState s({}, "CRM");
        s.setCatalogue(
            rulesCatalogue(QJsonArray{rulesPerm("a", "sales", 1), rulesPerm("b", "stock", 2),
                                      rulesPerm("old", "legacy", 3, {{"enforced", "none"}})}));
        PermissionCatalogueModel model(&s);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 6);
        s.collapsed.insert("sales");
        model.refresh();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.tileRow("a"), -1);
        s.query = "a";
        model.refresh();
        QVERIFY(model.tileRow("a") >= 0);
        s.query.clear();
        model.refresh();
        // A group of legacy entries only offers neither "Grant all" nor "Clear all".
        const QModelIndex legacy = model.index(model.headerRow("legacy"));
        QCOMPARE(legacy.data(PermissionCatalogueModel::GroupActionRole).toString(), QString());
        QCOMPARE(model.index(model.headerRow("stock"))
                     .data(PermissionCatalogueModel::GroupActionRole)
                     .toString(),
                 "Grant all");
    }
};
NORVANE_TEST(TstAccessPermissionRules)

#include "tst_access_permission_rules.moc"
