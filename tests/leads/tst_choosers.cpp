/*
 * Loads a small product catalogue into ProductOptions before each test and checks the product and
 * onboarding choosers against it in a shown window. The choosers do not settle a choice
 * themselves: a click emits a signal, and the test plays the owner by passing the result back
 * through setProducts or setSelected. The catalogue is shared by the whole process, so every test
 * relies on init having applied it and on cleanup clearing it. One test also replaces it halfway
 * through, by way of the cached payload, to see the chips redrawn.
 */
#include "support/await.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/preferences.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/leads/widgets/onboarding_type_select.h"
#include "features/leads/widgets/product_chip_groups.h"
#include "features/leads/widgets/product_multi_select.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {

// Without a value for active the is_active key is left out altogether. The tests count on that
// reading as active: UL_PRE_IPO carries no flag and gets a chip, RIDAV_OLD carries false and gets
// none.
QJsonObject product(const QString &code, const QString &label, std::optional<bool> active = {})
{
    QJsonObject p{{QStringLiteral("code"), code}, {QStringLiteral("label"), label}};
    if (active)
        p.insert(QStringLiteral("is_active"), *active);
    return p;
}

QJsonObject platform(const QString &code, const QString &label, const QJsonArray &products,
                     std::optional<bool> active = {})
{
    QJsonObject p{{QStringLiteral("code"), code},
                  {QStringLiteral("label"), label},
                  {QStringLiteral("products"), products}};
    if (active)
        p.insert(QStringLiteral("is_active"), *active);
    return p;
}

// The flag here covers everything below it: the products under LEGACY carry no flag of their own,
// yet they are offered only when already selected.
QJsonObject category(const QString &code, const QString &label, const QJsonArray &platforms,
                     std::optional<bool> active = {})
{
    QJsonObject c{{QStringLiteral("code"), code},
                  {QStringLiteral("label"), label},
                  {QStringLiteral("platforms"), platforms}};
    if (active)
        c.insert(QStringLiteral("is_active"), *active);
    return c;
}

// Unlisted shares without platforms; wealth under two platforms, one product retired; a
// retired block; a category whose only product is retired.
QJsonObject catalogue()
{
    // Used as code and label where a category has no real platform level. Such a platform must add
    // no platform label to the chooser.
    const QString none;
    // The spelling ul-exclusive matters, because the first test looks that chip up as UL_EXCLUSIVE
    // and so covers the change to capitals and underscore. LEGACY is retired but still supplies
    // the label for an old selection of MF.
    return {{QStringLiteral("categories"),
             QJsonArray{
                 category("UL", "Unlisted Shares",
                          {platform(none, none,
                                    {product("UL_PRE_IPO", "Pre-IPO"),
                                     product("ul-exclusive", "Exclusive")})}),
                 category(
                     "WEALTH", "Wealth",
                     {platform("RIDAV", "RIDAV",
                               {product("RIDAV_DEMAT", "Demat"), product("RIDAV_MF", "Mutual Fund"),
                                product("RIDAV_OLD", "Old Plan", false)}),
                      platform("", "Labelled", {product("LAB_X", "X")}),
                      platform("GONE", "Gone", {product("GONE_MF", "Gone MF")}, false)}),
                 category("EMPTY", "Empty", {platform(none, none, {product("E1", "E1", false)})}),
                 category("LEGACY", "Retired",
                          {platform(none, none,
                                    {product("DEMAT", "Demat"), product("MF", "Mutual Funds"),
                                     product("", "No code")})},
                          false),
             }}};
}

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (QLabel *l : labels) {
        // Visibility is asked relative to the window, so a label counts when neither it nor a
        // parent below the window is hidden, whatever the state of the window itself.
        if (l->isVisibleTo(l->window()))
            out << l->text();
    }
    return out;
}

} // namespace

// Each test gets its own window, and every chooser shown in it is owned by that window, so tests
// never delete one themselves.
class TstChoosers : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;

    // Hands the widget to the window's layout, which makes the window its parent, and returns the
    // same pointer so creation and display fit in one expression. It needs the layout that init
    // installs.
    template <typename T> T *show(T *widget)
    {
        m_window->layout()->addWidget(widget);
        // A widget added to the layout of a visible window is shown through the event loop, not at
        // once, hence the wait. A timeout only warns; the checks that follow in the test then
        // decide.
        if (!QTest::qWaitFor([widget] { return widget->isVisible(); }))
            qWarning("not shown");
        return widget;
    }

    // Finds a chip by its object name. The code must be in the form the widget uses, such as MF
    // and not mf. Tests read a null result as "no such chip".
    QPushButton *chip(const QWidget *root, const QString &code)
    {
        return norvane::test::findChildWidget<QPushButton>(root,
                                                           QStringLiteral("productChip_") + code);
    }

private slots:
    void init()
    {
        // The catalogue has to be in place before a chooser is built, as the choosers draw their
        // chips from it. If this check fails, Qt Test skips the test function.
        QVERIFY(ProductOptions::applyCatalog(catalogue()));
        m_window = std::make_unique<QWidget>();
        // The constructor installs the layout on the window, which then owns it, so the pointer
        // need not be kept.
        new QVBoxLayout(m_window.get());
        m_window->resize(700, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        SnackBar::hideAll();
        // The window, and with it every chooser, goes before the catalogue is cleared. A chooser
        // still alive would follow that change and could call a chip builder whose captured locals
        // ended with the test.
        m_window.reset();
        // Awaited so that the clearing is over before the next init applies the catalogue again.
        await(ProductCatalogService::clear());
    }

    void productChooserShowsCategoriesAndLegacyCodes()
    {
        // One selected code is on offer, the other is known only from the retired category and is
        // written in lower case.
        auto *field =
            show(new ProductMultiSelect({QStringLiteral("RIDAV_MF"), QStringLiteral("mf")}));
        QSignalSpy toggled(field, &ProductMultiSelect::toggled);
        QTRY_VERIFY(chip(field, QStringLiteral("UL_PRE_IPO")));
        // Headings are drawn in capitals. The category EMPTY gets none because its only product is
        // retired, and the retired category gets none either.
        QCOMPARE(texts(field->findChildren<QLabel *>(QStringLiteral("productCategoryHeading"))),
                 (QStringList{QStringLiteral("UNLISTED SHARES"), QStringLiteral("WEALTH")}));
        // The platform with a label but no code still shows its label, while the unnamed one and
        // the retired one add nothing.
        QCOMPARE(texts(field->findChildren<QLabel *>(QStringLiteral("productPlatformLabel"))),
                 (QStringList{QStringLiteral("RIDAV"), QStringLiteral("Labelled")}));
        QVERIFY(!chip(field, QStringLiteral("RIDAV_OLD"))); // retired and not selected
        // GONE_MF has no flag of its own; the retired platform above it is enough to keep it out.
        QVERIFY(!chip(field, QStringLiteral("GONE_MF")));
        QCOMPARE(chip(field, QStringLiteral("RIDAV_DEMAT"))->text(), QStringLiteral("Demat"));
        QVERIFY(chip(field, QStringLiteral("RIDAV_MF"))->property("selected").toBool());
        QVERIFY(!chip(field, QStringLiteral("RIDAV_DEMAT"))->property("selected").toBool());

        // The retired selection shows apart with its full label and can be unselected there.
        QCOMPARE(texts(field->findChildren<QLabel *>(QStringLiteral("productLegacyHeading"))),
                 QStringList{QStringLiteral("PREVIOUSLY SELECTED")});
        // The selection was passed in as mf, yet the chip is named MF, and its text comes from the
        // retired catalogue entry, not from the code.
        QPushButton *legacy = chip(field, QStringLiteral("MF"));
        QVERIFY(legacy);
        QCOMPARE(legacy->text(), QStringLiteral("Mutual Funds"));
        QVERIFY(legacy->property("selected").toBool());
        norvane::test::click(legacy);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.last().first().toString(), QStringLiteral("mf")); // the owner's spelling
        // The click alone does not drop the code. The owner does that here, and only then do the
        // chip and its heading disappear.
        field->setProducts({QStringLiteral("RIDAV_MF")});
        QTRY_VERIFY(!chip(field, QStringLiteral("MF")));
        QVERIFY(
            texts(field->findChildren<QLabel *>(QStringLiteral("productLegacyHeading"))).isEmpty());

        // A code that was not selected has no owner's spelling, so the signal carries the
        // normalised form: ul-exclusive in the catalogue arrives as UL_EXCLUSIVE.
        norvane::test::click(chip(field, QStringLiteral("UL_EXCLUSIVE")));
        QCOMPARE(toggled.last().first().toString(), QStringLiteral("UL_EXCLUSIVE"));
        QVERIFY(!norvane::test::showsText(field, ProductMultiSelect::kEmptyText));
    }

    void lockedCodesStaySelectedAndDoNotCount()
    {
        // The first list holds the owner's products, the second the locked codes. A locked code is
        // drawn as selected even though the first list is empty.
        auto *field = show(new ProductMultiSelect({}, {QStringLiteral("UL_PRE_IPO")}));
        QTRY_VERIFY(chip(field, QStringLiteral("UL_PRE_IPO")));
        QPushButton *locked = chip(field, QStringLiteral("UL_PRE_IPO"));
        QVERIFY(locked->property("selected").toBool());
        QVERIFY(locked->property("locked").toBool());
        QVERIFY(!locked->isEnabled());
        // Nothing chosen yet: the locked code does not count.
        QVERIFY(norvane::test::showsText(field, QStringLiteral("Select at least one product")));

        // The same code now stands in both lists. As one of the owner's products it counts, so the
        // hint goes away.
        field->setProducts({QStringLiteral("UL_PRE_IPO")});
        QTRY_VERIFY(!norvane::test::showsText(field, ProductMultiSelect::kEmptyText));
        QSignalSpy toggled(field, &ProductMultiSelect::toggled);
        // A disabled button receives no click, so the locked chip cannot report a toggle. The chip
        // is looked up again because setProducts may have redrawn it.
        QTest::mouseClick(chip(field, QStringLiteral("UL_PRE_IPO")), Qt::LeftButton);
        QCOMPARE(toggled.size(), 0);
    }

    void chipGroupsFollowACatalogueRefresh()
    {
        // Logs one entry for each chip the builder is asked for. The builder holds it by
        // reference, so it may only run while this test function does.
        QStringList built;
        auto builder = [&built](QWidget *parent, const QString &code, const QString &label,
                                bool selected, bool locked,
                                std::function<void()> onTap) -> QWidget * {
            // The two flags print as 1 or 0, so a selected and unlocked chip reads
            // RIDAV_DEMAT|Demat|1|0.
            built << QStringLiteral("%1|%2|%3|%4").arg(code, label).arg(selected).arg(locked);
            auto *b = new QPushButton(label, parent);
            b->setObjectName(QStringLiteral("productChip_") + code);
            // Connecting an empty function would throw on the first click, so a chip without a tap
            // handler stays unconnected.
            if (onTap)
                QObject::connect(b, &QPushButton::clicked, b, onTap);
            return b;
        };
        auto *groups = show(new ProductChipGroups({QStringLiteral("RIDAV_DEMAT")}, {}, builder));
        QVERIFY(built.contains(QStringLiteral("RIDAV_DEMAT|Demat|1|0")));
        QVERIFY(built.contains(QStringLiteral("UL_PRE_IPO|Pre-IPO|0|0")));

        // A refreshed catalogue (here from the cache) redraws the chips; the selection stays.
        QJsonObject next{{QStringLiteral("categories"),
                          QJsonArray{category("WEALTH", "Wealth",
                                              {platform("RIDAV", "RIDAV",
                                                        {product("RIDAV_DEMAT", "Demat Account"),
                                                         product("RIDAV_PMS", "PMS")})})}}};
        // loadCached reads its payload from the preferences, so the new catalogue must be stored
        // before that call.
        Preferences::instance().setString(ProductCatalogService::kPayloadKey,
                                          QString::fromUtf8(QJsonDocument(next).toJson()));
        built.clear();
        await(ProductCatalogService::loadCached());
        // The whole list is compared, so this also proves a single redraw in catalogue order: a
        // second pass would leave four entries instead of two.
        QCOMPARE(built, (QStringList{QStringLiteral("RIDAV_DEMAT|Demat Account|1|0"),
                                     QStringLiteral("RIDAV_PMS|PMS|0|0")}));
        // Waits because the old chips may leave the widget tree later than the new ones are built.
        QTRY_VERIFY(!chip(groups, QStringLiteral("UL_PRE_IPO")));
        QCOMPARE(groups->products(), QStringList{QStringLiteral("RIDAV_DEMAT")});
    }

    void onboardingTypeTiles()
    {
        const QString reason = QStringLiteral("Associates are onboarded on their own form.");
        // The arguments are the selected code, the disabled codes with their reasons, whether the
        // title row is drawn, and the helper text.
        auto *select = show(new OnboardingTypeSelect(
            QStringLiteral("CLIENT"), {{QStringLiteral("ASSOCIATE"), reason}}, true,
            QStringLiteral(
                "Choosing an Associate option moves this onboarding to the Associate form.")));
        QSignalSpy changed(select, &OnboardingTypeSelect::changed);

        const QStringList order{QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT"),
                                QStringLiteral("ASSOCIATE"), QStringLiteral("ASSOCIATE_AS_CLIENT"),
                                QStringLiteral("INTRODUCER")};
        QStringList tiles;
        // Takes in every button of the widget and cuts off the name prefix, so
        // onboardingTile_CLIENT becomes CLIENT. A button that is not a tile would break the
        // comparison below.
        for (QAbstractButton *b : select->findChildren<QAbstractButton *>())
            tiles << b->objectName().mid(QStringLiteral("onboardingTile_").size());
        QCOMPARE(tiles, order);
        const QStringList shown = norvane::test::visibleTexts(select);
        // Pins the reading order from the top: title, required mark, helper, first group heading,
        // first tile.
        QCOMPARE(
            shown.mid(0, 5),
            (QStringList{
                QStringLiteral("Onboarding As"), QStringLiteral(" *"),
                QStringLiteral(
                    "Choosing an Associate option moves this onboarding to the Associate form."),
                QStringLiteral("Client Type"), QStringLiteral("Direct Client")}));
        QVERIFY(shown.contains(QStringLiteral(
            "An introducer onboarded directly -- personal and KYC details only, no products.")));
        QVERIFY(shown.contains(reason)); // in place of the disabled kind's description
        QVERIFY(!shown.contains(QStringLiteral("An associate onboarded directly.")));

        auto tile = [select](const QString &code) {
            return norvane::test::child<QAbstractButton>(select,
                                                         QStringLiteral("onboardingTile_") + code);
        };
        norvane::test::click(tile(QStringLiteral("CLIENT"))); // the selected one: nothing
        QCOMPARE(changed.size(), 0);
        norvane::test::click(tile(QStringLiteral("INTRODUCER")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("INTRODUCER"));
        QCOMPARE(select->selected(), QStringLiteral("CLIENT")); // the owner decides

        // A disabled kind still takes the click, but answers with its reason in a snack bar. The
        // signal count stays at 1, left from the INTRODUCER click.
        norvane::test::click(tile(QStringLiteral("ASSOCIATE")));
        QCOMPARE(changed.size(), 1);
        QVERIFY(SnackBar::current(select));
        QCOMPARE(SnackBar::current(select)->text(), reason);
    }

    // Covers a tile that is both selected and disabled, and the layout without a title row.
    void disabledSelectedKindAndNoTitle()
    {
        const QString reason = QStringLiteral("Locked after approval");
        auto *select =
            show(new OnboardingTypeSelect(QStringLiteral("ASSOCIATE_AS_CLIENT"),
                                          {{QStringLiteral("ASSOCIATE_AS_CLIENT"), reason}}, false,
                                          QStringLiteral("Helper first")));
        QSignalSpy changed(select, &OnboardingTypeSelect::changed);
        QCOMPARE(norvane::test::visibleTexts(select).first(), QStringLiteral("Helper first"));
        QVERIFY(!norvane::test::showsText(select, QStringLiteral("Onboarding As")));
        auto *helper = norvane::test::child<QLabel>(select, QStringLiteral("onboardingHelper"));
        QCOMPARE(helper->y(), 0); // no gap above it

        auto *tile = norvane::test::child<QAbstractButton>(
            select, QStringLiteral("onboardingTile_ASSOCIATE_AS_CLIENT"));
        QVERIFY(tile->property("selected").toBool());
        QVERIFY(tile->property("disabledKind").toBool());
        // In the test above, clicking the selected tile does nothing. Here the tile is disabled as
        // well, and that wins: the reason is shown.
        norvane::test::click(tile);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(SnackBar::current(select)->text(), reason);

        // Disabling stops clicks, not the owner: setSelected still moves the selection away from
        // the disabled kind.
        select->setSelected(QStringLiteral("CLIENT"));
        // The tile is looked up again on each try, so the check also holds if the tiles are
        // rebuilt.
        QTRY_VERIFY(
            norvane::test::child<QAbstractButton>(select, QStringLiteral("onboardingTile_CLIENT"))
                ->property("selected")
                .toBool());
    }
};

// The generated moc code is included below because a class with Q_OBJECT declared in a .cpp file
// needs it in the same file.
NORVANE_TEST(TstChoosers)
#include "tst_choosers.moc"
